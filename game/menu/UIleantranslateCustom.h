#pragma once
// A drag held inside a box: x in [-102, 102], y in [-7, 9.5] (the element's own units: anchored
// reference pixels on a canvas). Pushing past the left or right limit tints that edge's marker
// from white towards red by how far it was pushed, and the marker then fades to clear red.
#include "engine/ui/ui.h"
#include "game/menu/LeanTranslate.h"

class UIleantranslateCustom : public LeanTranslate {
 public:
  ash::Ref<ash::Image> leftimage, rightImage;  // the edge markers

  static constexpr float kLimitX = 102.0f;
  static constexpr float kMinY = -7.0f, kMaxY = 9.5f;
  static constexpr float kFadeStepSeconds = 0.01f;
  static constexpr float kFadeFraction = 0.1f;  // of the way to clear red per step

  void TranslateUI(glm::vec2 screenDelta) override;

 private:
  ash::Routine Fade(ash::Ref<ash::Image> marker);
  void Mark(const ash::Ref<ash::Image>& marker, bool pushed, float by);
};
