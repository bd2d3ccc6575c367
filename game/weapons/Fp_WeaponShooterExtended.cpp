#include "game/weapons/Fp_WeaponShooterExtended.h"

#include "kits/fps/kit.h"
#include "kits/fps/player.h"

using namespace ash;

void Fp_WeaponShooterExtended::Awake() {
  m_LayerMask = fps::Kit::Of(world()).bulletBlockers;
  firePositionFunction = [this] { return SetFirePosition(); };
  fireRotationFunction = [this] { return SetFireRotation(); };
  WeaponShooter::Awake();
}

const Transform* Fp_WeaponShooterExtended::CameraTransform() const {
  if (fps::PlayerCamera* cam = fps::Kit::Of(world()).camera.get()) return &cam->transform();
  return nullptr;
}

Vec3 Fp_WeaponShooterExtended::SetFirePosition() {
  m_blockedSpawnPosition = false;
  const Transform* cam = CameraTransform();
  if (!cam) return DefaultFirePosition();  // no first-person camera: the kit's own position
  fps::RayHit hit;
  // Kit rays of length <= 0 hit nothing, so a zero or negative offset never blocks.
  if (fps::Kit::Of(world()).Raycast(cam->position(), cam->forward(), projectileOffset.z, m_LayerMask, hit)) {
    m_blockedSpawnPosition = true;
    return hit.point;
  }
  return DefaultFirePosition() + cam->rotation() * projectileOffset;
}

Quat Fp_WeaponShooterExtended::SetFireRotation() {
  const Transform* cam = CameraTransform();
  if (cam && fixRotationOffset && !m_blockedSpawnPosition && projectileOffset != Vec3(0.0f)) {
    fps::RayHit hit;
    if (fps::Kit::Of(world()).Raycast(cam->position(), cam->forward(), kAimRayLength, m_LayerMask, hit)) {
      const Vec3 toTarget = hit.point - firePosition();
      // A target at the muzzle itself gives no direction; keep the spawn point's then.
      if (glm::length(toTarget) > 1e-5f) return fps::LookRotation(toTarget);
    }
  }
  return DefaultFireRotation();
}
