#pragma once
// A weapon shooter whose projectiles start from an offset beside the camera (the visible muzzle)
// yet still fly to the point under the crosshair, and never start behind a wall.
#include "kits/fps/weapons.h"

class Fp_WeaponShooterExtended : public ash::fps::WeaponShooter {
 public:
  // Where projectiles start, relative to the kit's fire position, in camera space (metres). Its
  // z part is also the length of the blocking test in front of the camera.
  ash::Vec3 projectileOffset{0.0f};
  bool fixRotationOffset = true;         // aim offset projectiles at the point under the crosshair
  bool m_blockedSpawnPosition = false;   // the last position request found an obstacle
  ash::fps::LayerMask m_LayerMask = 0;   // copied from the kit's bullet blockers when created

  static constexpr float kAimRayLength = 100000;  // metres

  // Installs the two functions below, then runs the kit shooter's set-up (which keeps them).
  void Awake() override;

  // Called by the kit once per projectile: the obstacle's surface when something stands closer
  // than projectileOffset.z in front of the camera, else the kit's fire position plus the
  // offset turned into world space by the camera's rotation.
  ash::Vec3 SetFirePosition();
  // Called right after SetFirePosition for the same projectile: towards the point under the
  // crosshair when the offset is in use and the start was not blocked, else the spawn point's
  // rotation.
  ash::Quat SetFireRotation();

 private:
  const ash::Transform* CameraTransform() const;
};
