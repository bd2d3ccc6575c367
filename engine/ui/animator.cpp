/*
 * Drives one progress value between 0 (hidden) and 1 (shown), from which scale and alpha are
 * derived. Appear and Disappear set the state and start values, Update advances them, and Finish
 * is the single end point that settles the state, deactivates the object and runs the callback.
 * Starting a new animation replaces a callback still waiting, without running it.
 */
#include "engine/ui/animator.h"

#include <algorithm>

#include "engine/core/world.h"

namespace ash {

namespace {
float Ease(float t) {  // smoothstep: gentle start and end
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
}  // namespace

void InterfaceAnimator::Appear(bool immediate, std::function<void()> onComplete) {
  // Activation comes before the state changes, since OnEnable turns Hidden into Shown and would
  // otherwise work on the new state.
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  onComplete_ = std::move(onComplete);
  state_ = State::Appearing;
  progress_ = from_ = 0;
  elapsed_ = 0;
  if (immediate || appearDuration <= 0 || !gameObject().activeInHierarchy()) Finish();
}

void InterfaceAnimator::Disappear(bool immediate, std::function<void()> onComplete) {
  onComplete_ = std::move(onComplete);
  state_ = State::Disappearing;
  // Starts from the present progress: interrupted at 0.5 with a 0.3 s duration, it stands at 0.25
  // after 0.15 s.
  from_ = progress_;
  elapsed_ = 0;
  if (immediate || disappearDuration <= 0 || !isActiveAndEnabled()) Finish();
}

float InterfaceAnimator::currentScale() const {
  if (effect == Effect::Fade) return 1;
  return hiddenScale + (1 - hiddenScale) * Ease(progress_);
}

float InterfaceAnimator::currentAlpha() const { return effect == Effect::Scale ? 1.0f : Ease(progress_); }

void InterfaceAnimator::Update() {
  if (!isAnimating()) return;
  elapsed_ += useUnscaledTime ? time().unscaledDeltaTime : time().deltaTime;
  if (state_ == State::Appearing) {
    progress_ = std::min(1.0f, elapsed_ / appearDuration);
  } else {
    progress_ = from_ * std::max(0.0f, 1 - elapsed_ / disappearDuration);
    if (elapsed_ >= disappearDuration) progress_ = 0;
  }
  if ((state_ == State::Appearing && progress_ >= 1) || (state_ == State::Disappearing && progress_ <= 0)) Finish();
}

void InterfaceAnimator::OnEnable() {
  if (state_ == State::Hidden) {
    state_ = State::Shown;
    progress_ = 1;
  }
}

void InterfaceAnimator::OnDisable() {
  if (isAnimating() && !finishing_) Finish();
}

void InterfaceAnimator::Finish() {
  finishing_ = true;
  const bool appearing = state_ == State::Appearing;
  progress_ = appearing ? 1.0f : 0.0f;
  state_ = appearing ? State::Shown : State::Hidden;
  // The state has already left Disappearing and finishing_ is set, so an OnDisable caused here
  // does not finish a second time.
  if (!appearing && hideOnDisappear && gameObject().activeSelf()) gameObject().SetActive(false);
  finishing_ = false;
  // The member is emptied before the call, so a callback may start another animation and store its
  // own callback.
  auto done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}

}  // namespace ash
