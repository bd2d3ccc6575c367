#pragma once
// Holder on each weapon template: the on-screen crosshair the level hands to its weapons.
#include "kits/fps/crosshair.h"

class CrosshairCustom : public ash::Component {
 public:
  ash::Ref<ash::fps::Crosshair> crosshair;  // set by Gameplay::Gunsetup to its customuicrosshair
};
