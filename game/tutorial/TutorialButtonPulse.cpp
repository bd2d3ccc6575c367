/*
 * Shows a ring image while the button's Animator is in "Tutorial", with an alpha that follows that
 * state's progress. The same file builds the controller whose state names the component tests, so
 * the two must keep matching names.
 */
#include "game/tutorial/TutorialButtonPulse.h"

#include <cmath>

void TutorialButtonPulse::LateUpdate() {
  ash::Image* r = ring.get();
  if (!r) return;
  auto* anim = gameObject().GetComponent<ash::Animator>();
  const ash::AnimatorStateInfo state = anim ? anim->GetCurrentAnimatorStateInfo(0) : ash::AnimatorStateInfo{};
  const bool pulsing = state.IsName("Tutorial");
  if (r->gameObject().activeSelf() != pulsing) r->gameObject().SetActive(pulsing);
  // Alpha runs from 0.35 to 1 and back within one pulse: normalizedTime 0 gives 0.35, 0.5 gives
  // 1.0, 1 gives 0.35 again. The absolute value keeps 1.5 at 1.0 too, so later loops look the
  // same.
  if (pulsing) r->color.a = 0.35f + 0.65f * std::abs(std::sin(3.14159265f * state.normalizedTime));
}

ash::AnimatorControllerPtr TutorialButtonController() {
  // Built on the first call and then shared, so a change made through one returned pointer shows
  // on every button using it.
  static const ash::AnimatorControllerPtr controller = [] {
    auto c = std::make_shared<ash::AnimatorController>();
    c->name = "TutorialButton";
    c->AddTrigger("Default");
    c->AddTrigger("Tutorial");
    ash::AnimatorLayer& layer = c->layers[0];
    layer.AddState("Default", 1.0f, true);
    layer.AddState("Tutorial", TutorialButtonPulse::kPulseSeconds, true);
    layer.defaultState = "Default";
    layer.AddAnyStateTransition("Tutorial").WhenTrigger("Tutorial");
    layer.AddAnyStateTransition("Default").WhenTrigger("Default");
    return c;
  }();
  return controller;
}
