#pragma once
// Lifts the online menu's connect button above the banner when it first runs, through the
// online lobby (MenuManager.DynamicButtonChanged with the banner height the ads layer reports).
// Neither the online lobby nor the ads layer is part of this build, so it does nothing yet.
#include "engine/core/world.h"

class ButtonSetPosition : public ash::Component {
 public:
  void Start() override {}
};
