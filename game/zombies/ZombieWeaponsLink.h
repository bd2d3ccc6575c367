#pragma once
// The zombies' use of the weapons area: the bosses' fireball. Without the weapons' projectile in
// the build the fireball flies nowhere (a log line says so once).
#include "engine/core/world.h"

namespace zombie_weapons {

// Adds the enemy projectile component to a fireball being built.
void AddProjectile(ash::GameObject& ball);
// Sets the start position recorded on the fireball's projectile.
void SetProjectileStart(ash::GameObject& ball, const ash::Vec3& start);

}  // namespace zombie_weapons
