/*
 * Finds and clicks buttons, measures how far a camera must turn, and keeps a virtual finger on the
 * look pad. Clicks and drags go out as injected pointer events, while the look errors are plain
 * geometry that changes nothing.
 */
#include "game/autoplay/BotInput.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/input.h"
#include "engine/ui/interface.h"

namespace bot {

ash::Button* PressableButton(ash::World& w, const std::string& name) {
  for (ash::Button* b : w.FindObjectsOfType<ash::Button>())
    if (b->gameObject().name == name && b->interactable && b->isActiveAndEnabled() && b->rect()) return b;
  return nullptr;
}

bool PressButton(ash::World& w, const std::string& name) {
  ash::Button* b = PressableButton(w, name);
  if (!b) return false;
  ash::Input::InjectClick(ash::ScreenCenterOf(*b->rect()));
  return true;
}

namespace {
// Brings an angle into -180 up to but not including 180, so a turn takes the short way round: 350
// becomes -10.
float WrapDegrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}
}  // namespace

LookError LookErrorToHeading(const ash::Transform& camera, const ash::Vec3& target, float elevationDegrees) {
  const ash::Vec3 to = target - camera.position();
  const ash::Vec3 f = camera.forward();
  LookError e;
  e.yaw = WrapDegrees(glm::degrees(std::atan2(to.x, to.z)) - glm::degrees(std::atan2(f.x, f.z)));
  // Rounding can push a unit vector's y just past 1, where asin would give NaN.
  const float havePitch = -glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
  e.pitch = -elevationDegrees - havePitch;
  return e;
}

LookError LookErrorTo(const ash::Transform& camera, const ash::Vec3& target) {
  const ash::Vec3 to = target - camera.position();
  const float horiz = std::sqrt(to.x * to.x + to.z * to.z);
  return LookErrorToHeading(camera, target, glm::degrees(std::atan2(to.y, horiz)));
}

void LookPadFinger::Drag(ash::World& w, glm::vec2 pixels) {
  // Checked before the move, so one drag may overshoot 150 pixels; the next lifts the finger and
  // puts it down again at the start point within the same call.
  if (down_ && glm::length(at_ - start_) > 150.0f) Lift();
  if (!down_) {
    ash::GameObject* pad = w.Find(padName_);
    auto* rt = pad ? pad->GetComponent<ash::RectTransform>() : nullptr;
    if (!rt) return;
    start_ = at_ = ash::ScreenCenterOf(*rt) + glm::vec2(0, -ash::Canvas::screenSize.y * 0.15f);
    ash::Input::InjectPointerDown(at_, kFingerId);
    down_ = true;
  }
  // A zero drag still puts the finger down but sends no move.
  if (pixels == glm::vec2(0)) return;
  at_ += pixels;
  ash::Input::InjectPointerMove(at_, kFingerId);
}

void LookPadFinger::Lift() {
  if (!down_) return;
  ash::Input::InjectPointerUp(at_, kFingerId);
  down_ = false;
}

}  // namespace bot
