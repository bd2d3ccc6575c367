/*
 * Overrides the base class's flight start with a debug log line, so a hit never starts
 * MoveCoroutine.
 */
#include "game/weapons/FlameBulletFx.h"

#include "engine/core/log.h"

void FlameBulletFx::DoHit() { ash::log::debug("flame projectile hit '{}'", hit.object ? hit.object->name : ""); }

ash::Routine FlameBulletFx::FLameOn() { co_await ash::NextFrame{}; }
