/*
 * Checks the bound actions each frame and clicks the button of each one just pressed.
 */
#include "game/tutorial/TutorialKeys.h"

#include "engine/platform/input.h"

void TutorialKeys::Update() {
  for (const auto& [action, button] : bindings)
    if (ash::Input::GetButtonDown(action))
      if (ash::Button* b = button.get()) b->Click();
}
