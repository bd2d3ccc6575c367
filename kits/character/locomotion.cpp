/*
 * Moves a locally controlled character by its desired velocity, turns it by yaw and ticks its
 * active abilities. The order in Update matters: input is clamped, an active aim overrides yaw,
 * the transform is written, and abilities run last, so a use sees this frame's pose.
 * TryStartAbility and TryStopAbility are what change an ability's active flag.
 */
#include "kits/character/locomotion.h"

#include "kits/character/network.h"

#include <algorithm>
#include <cmath>

namespace ash::character {

void UseAbility::OnStart() { cooldown_ = 0; }

void UseAbility::Tick(float dt) {
  cooldown_ -= dt;
  if (cooldown_ > 0) return;
  // A rate of 4 waits 0.25 s; zero or less uses the item on every tick.
  cooldown_ = rate > 0 ? 1.0f / rate : 0;
  ++uses_;
  if (use) use();
}

Vec3 LocalLookSource::LookPosition() const {
  if (target) return target->transform().position();
  return transform().position() + transform().forward();
}

void CharacterLocomotion::Awake() { yaw = transform().eulerAngles().y; }

void CharacterLocomotion::Update() {
  const float dt = time().deltaTime;
  // A character controlled elsewhere follows its stream; only its abilities tick here.
  if (auto* view = gameObject().GetComponent<NetworkView>(); view && !view->IsMine()) {
    for (auto& a : abilities_)
      if (a->active()) a->Tick(dt);
    return;
  }
  Vec3 v(moveInput.x, 0, moveInput.z);
  const float len = std::sqrt(v.x * v.x + v.z * v.z);
  // Keeps the direction: input (6, 0, 8) has length 10 and at maxSpeed 4 becomes (2.4, 0, 3.2).
  if (len > maxSpeed && len > 0) v *= maxSpeed / len;
  velocity_ = v;
  AimAbility* aim = GetAbility<AimAbility>();
  if (aim && aim->active()) {
    if (auto* look = gameObject().GetComponent<LocalLookSource>(); look && look->target) {
      const Vec3 d = look->LookPosition() - transform().position();
      // Yaw counts from +z towards +x, so a target straight along +x gives 90. Within 1 mm on the
      // ground plane the old yaw stays.
      if (d.x * d.x + d.z * d.z > 1e-6f) yaw = std::atan2(d.x, d.z) * 57.2957795f;
    }
  }
  transform().SetPosition(transform().position() + v * dt);
  transform().SetRotation(QuatFromEuler(Vec3(0, yaw, 0)));
  for (auto& a : abilities_)
    if (a->active()) a->Tick(dt);
}

bool CharacterLocomotion::TryStartAbility(Ability* a) {
  if (!a || a->active() || !a->CanStart()) return false;
  a->active_ = true;
  ++a->starts_;
  a->OnStart();
  return true;
}

bool CharacterLocomotion::TryStopAbility(Ability* a) {
  if (!a || !a->active()) return false;
  a->active_ = false;
  a->OnStop();
  return true;
}

void CharacterLocomotion::SetPositionAndRotation(const Vec3& pos, const Quat& rot) {
  transform().SetPosition(pos);
  transform().SetRotation(rot);
  yaw = EulerFromQuat(rot).y;
}

}  // namespace ash::character
