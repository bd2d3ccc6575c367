/*
 * Turns this object's y angle into the left or right drag text on its label.
 */
#include "game/tutorial/TutorialHint.h"

#include <cmath>

void TutorialHint::LateUpdate() {
  ash::Text* t = label.get();
  if (!t) return;
  const float y = transform().localEulerAngles().y;
  // The remainder folds whole turns, so -180 and 540 also read as left.
  const bool left = std::abs(std::remainder(y - 180.0f, 360.0f)) < 90.0f;
  t->text = left ? leftText : rightText;
}
