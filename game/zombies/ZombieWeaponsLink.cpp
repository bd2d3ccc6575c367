#include "game/zombies/ZombieWeaponsLink.h"

#include "engine/core/log.h"

#if ASH_ZOMBIES_PROJECTILE
#include "game/weapons/Projectile.h"
#endif

namespace zombie_weapons {

#if ASH_ZOMBIES_PROJECTILE
void AddProjectile(ash::GameObject& ball) { ball.AddComponent<Projectile>(); }
void SetProjectileStart(ash::GameObject& ball, const ash::Vec3& start) {
  if (Projectile* p = ball.GetComponent<Projectile>()) p->startPos = start;
}
#else
void AddProjectile(ash::GameObject& ball) {
  // Shared by all fireballs, so only the first one in the process logs.
  static bool warned = false;
  if (!warned) ash::log::warn("fireball '{}': this build has no enemy projectile; it will not fly", ball.name);
  warned = true;
}
void SetProjectileStart(ash::GameObject&, const ash::Vec3&) {}
#endif

}  // namespace zombie_weapons
