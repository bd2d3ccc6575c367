#pragma once
// A visible projectile: the kit's ray finds the target point, then the projectile travels there
// in steps of at most 1 metre every 0.1 s of game time (10 m/s) and only on arrival spawns its
// impact object and surface effect. It deals no damage itself; `spawnObject` may.
#include "kits/fps/projectiles.h"

class NewBulletFx : public ash::fps::HitscanBullet {
 public:
  ash::Template spawnObject;  // created where the projectile arrives (an explosion, ...); may be empty
  // The surface effect selector is the kit bullet's `impactEvent`; ImpactEvent names it here.
  std::string& ImpactEvent() { return impactEvent; }

  static constexpr float kStepLength = 1.0f;    // metres per step
  static constexpr float kStepInterval = 0.1f;  // seconds of game time between steps

  // The kit bullet's set-up, then the projectile moves to the muzzle (WeaponShooter::muzzle) of the player's
  // current weapon, so the kit's ray (cast at the end of the first frame) starts there.
  void Awake() override;
  // Starts the flight instead of the kit's immediate force, damage and removal.
  void DoHit() override;
  // Impact object at the projectile, projectile to the hit point, surface effect, removal.
  void TrySpawnFX() override;

 protected:
  virtual ash::Routine MoveCoroutine();
  void MoveToMuzzle();
};
