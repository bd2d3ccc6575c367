/*
 * Turns touches and button states into the values a character's input reads. StartsOn settles
 * which control a finger went down on; the stick then follows one finger id and the pad a list of
 * them, both rebuilding their output from zero in Update. Reload clicks arrive by callback and
 * wait in a counter until TakeReload clears it, while the fire button is polled.
 */
#include "kits/character/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/input.h"
#include "engine/ui/interface.h"

namespace ash::character {

namespace {

bool StartsOn(World& w, const Component& control, Vec2 screenPoint) {
  Graphic* g = InterfaceSystem::Of(w).RaycastTop(screenPoint);
  if (!g) return false;
  // Walking up the parents lets a child graphic count as part of the control; an unrelated graphic
  // on top blocks it.
  for (Transform* t = &g->transform(); t; t = t->parent())
    if (&t->gameObject() == &control.gameObject()) return true;
  return false;
}

}  // namespace

void VirtualStick::Update() {
  value_ = Vec2(0);
  const int count = Input::touchCount();
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.fingerId == Input::kGamepadPointer) continue;
    if (finger_ < 0 && t.phase == Touch::Phase::Began && StartsOn(world(), *this, t.position)) {
      finger_ = t.fingerId;
      auto* rt = gameObject().GetComponent<RectTransform>();
      centre_ = rt ? ScreenCenterOf(*rt) : t.position;
    }
    if (t.fingerId != finger_) continue;
    if (t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled) break;
    found = true;
    // With radius 80, a finger 40 pixels right of the centre gives 0.5, one 200 pixels away is cut
    // to length 1, and 5 pixels (0.0625) fall in the dead zone.
    Vec2 d = (t.position - centre_) / std::max(radius, 1.0f);
    const float len = glm::length(d);
    if (len > 1) d /= len;
    value_ = len < deadZone ? Vec2(0) : d;
  }
  if (!found) finger_ = -1;
  if (RectTransform* k = knob.get()) k->anchoredPosition = Vec2(value_.x, value_.y) * radius * 0.5f;
}

void VirtualLookPad::Update() {
  delta_ = Vec2(0);
  std::vector<int> held;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.fingerId == Input::kMousePointer || t.fingerId == Input::kGamepadPointer) continue;
    bool mine = std::find(fingers_.begin(), fingers_.end(), t.fingerId) != fingers_.end();
    if (!mine && t.phase == Touch::Phase::Began) mine = StartsOn(world(), *this, t.position);
    if (!mine || t.phase == Touch::Phase::Canceled) continue;
    delta_ += t.deltaPosition;
    // A lifted finger still adds its last movement but is not kept.
    if (t.phase != Touch::Phase::Ended) held.push_back(t.fingerId);
  }
  fingers_ = std::move(held);
}

void VirtualControls::Start() {
  if (Button* b = reloadButton.get()) {
    b->onClick.Add(this, [this] { ++reloadClicks_; });
    // Kept apart so OnDestroy unhooks this very button even if reloadButton is reassigned.
    hooked_ = reloadButton;
  }
}

void VirtualControls::OnDestroy() {
  if (Button* b = hooked_.get()) b->onClick.Remove(this);
}

bool VirtualControls::FireHeld() const {
  const Button* b = fireButton.get();
  return b && b->pressed && b->interactable && b->isActiveAndEnabled();
}

bool VirtualControls::TakeReload() {
  if (reloadClicks_ == 0) return false;
  reloadClicks_ = 0;
  return true;
}

}  // namespace ash::character
