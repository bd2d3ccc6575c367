#pragma once
// The zoom button's input component: the kit's player input plus the camera it zooms.
#include "engine/core/world.h"
#include "kits/fps/player.h"

class ZoomButton : public ash::fps::PlayerInput {
 public:
  ash::Ref<ash::GameObject> zombiecam;  // the camera object that zooms
};
