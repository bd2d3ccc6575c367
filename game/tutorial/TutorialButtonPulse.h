#pragma once
// The highlight of a tutorial button: the button's Animator runs the small controller below
// (states "Default" and "Tutorial", entered by the triggers of the same names, on unscaled time so
// that a button pulses while the game is paused), and this component draws the "Tutorial" state
// as a pulsing ring image behind the button.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

class TutorialButtonPulse : public ash::Component {
 public:
  static constexpr float kPulseSeconds = 0.8f;  // one pulse of the ring (unscaled)

  ash::Ref<ash::Image> ring;  // shown only while pulsing; its alpha follows the pulse

  void LateUpdate() override;
};

// The shared controller: "Default" (normal) and "Tutorial" (pulse), any-state transitions on the
// triggers "Default" and "Tutorial".
ash::AnimatorControllerPtr TutorialButtonController();
