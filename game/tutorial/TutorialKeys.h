#pragma once
// Keyboard, mouse and gamepad shortcuts of the tutorial HUD. Every action clicks the tutorial's
// own button (Button::Click: nothing while the button is hidden or not interactable), so the
// lesson's gating holds for every device: a shot is only possible while the attack button is.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

class TutorialKeys : public ash::Component {
 public:
  // Action name ("Fire", "Reload", "Zoom", "Weapon1".."Weapon3", "HealthKit") -> button.
  std::vector<std::pair<std::string, ash::Ref<ash::Button>>> bindings;

  void Update() override;
};
