#pragma once
// Appear and disappear animations of interface elements: a scale from `hiddenScale` and/or a fade
// from transparent, over a duration of scaled or unscaled time, with a completion callback.
// The interface walk applies the current scale (about the element's pivot) and alpha to the
// element and everything under it.
#include <functional>

#include "engine/ui/ui.h"

namespace ash {

class InterfaceAnimator : public Component {
 public:
  enum class Effect { Scale, Fade, ScaleAndFade };
  enum class State { Shown, Appearing, Disappearing, Hidden };

  Effect effect = Effect::ScaleAndFade;
  float appearDuration = 0.3f;     // seconds
  float disappearDuration = 0.3f;  // seconds
  bool useUnscaledTime = true;     // menus keep animating while the game clock is paused
  bool hideOnDisappear = true;     // deactivate the object when the disappear animation ends
  float hiddenScale = 0.0f;        // scale at the hidden end of the animation

  // Starts from the hidden look (also when already shown) and activates the object if needed.
  // `immediate` jumps to the end at once. The callback runs once the animation has ended.
  void Appear(bool immediate = false, std::function<void()> onComplete = {});
  // Animates from the current look to hidden, then deactivates the object (hideOnDisappear).
  void Disappear(bool immediate = false, std::function<void()> onComplete = {});

  State state() const { return state_; }
  bool isAnimating() const { return state_ == State::Appearing || state_ == State::Disappearing; }
  float currentScale() const;  // 1 when shown
  float currentAlpha() const;  // [0, 1]

  void Update() override;
  // Shown again by other code after it disappeared: it looks shown.
  void OnEnable() override;
  // Deactivated mid-animation: the animation completes at once (its callback still runs).
  void OnDisable() override;

 private:
  void Finish();
  State state_ = State::Shown;
  float progress_ = 1;  // 0 hidden .. 1 shown
  float from_ = 1;      // progress when the current animation began
  float elapsed_ = 0;
  std::function<void()> onComplete_;
  bool finishing_ = false;
};

}  // namespace ash
