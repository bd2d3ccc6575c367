#pragma once
// What the bots do with their hands: press a named on-screen button through injected pointer
// events at its centre, drag a finger on the look pad, and work out the look errors towards a
// point. Everything goes through the same input path as a player's touches.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace bot {

// The active, enabled and interactable button named `name` (null: none).
ash::Button* PressableButton(ash::World& w, const std::string& name);
// Clicks it at its on-screen centre (pointer 0); false when there is no such button.
bool PressButton(ash::World& w, const std::string& name);

// Degrees the camera must turn: yaw (right positive) and pitch (down positive) to look at a point.
struct LookError {
  float yaw = 0, pitch = 0;
};
LookError LookErrorTo(const ash::Transform& camera, const ash::Vec3& target);
// The same for a wanted elevation (degrees, up positive) instead of a point's height.
LookError LookErrorToHeading(const ash::Transform& camera, const ash::Vec3& target, float elevationDegrees);

// A finger held on the look pad: each Drag moves it by the pixels given (x right, y up); it is
// lifted and put down again near the pad's centre before it wanders off the screen.
class LookPadFinger {
 public:
  static constexpr int kFingerId = 7;
  // `padName`: the interface object that carries the touch look.
  explicit LookPadFinger(std::string padName = "LookPad") : padName_(std::move(padName)) {}
  void Drag(ash::World& w, glm::vec2 pixels);
  void Lift();
  bool down() const { return down_; }

 private:
  std::string padName_;
  bool down_ = false;
  glm::vec2 at_{0}, start_{0};
};

}  // namespace bot
