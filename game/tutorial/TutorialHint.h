#pragma once
// Draws the drag hint's direction: the controller turns the hint object to y angle 180 (the
// zombie is left of the screen's middle) or 0 (right); the interface does not draw rotations, so
// this writes the matching arrow into the hint's label.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

class TutorialHint : public ash::Component {
 public:
  ash::Ref<ash::Text> label;
  std::string leftText = "<<  DRAG", rightText = "DRAG  >>";

  void LateUpdate() override;
};
