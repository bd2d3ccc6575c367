#pragma once
// Shared steps of the two boss damage handlers.
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/ui/ui.h"
#include "kits/fps/damage.h"

namespace boss_death {

// Health bar fill: health / maxHealth, never below 0.
void ShowHealth(const ash::Ref<ash::Image>& image, const ash::fps::DamageHandler& h);
// Health at zero: "Die", the mover's agent off, and the death reported to the level (counted
// for its kind there) the first time only (`isdead` still set).
void OnLethalHealth(ash::fps::DamageHandler& h, ash::Animator* animator, ash::NavMeshAgent* agent, bool& isdead,
                    int kind);
// The lifetime counters (Die).
void CountBossDeath();
// Metres across of the blood pool under a boss corpse (at model scale 1).
inline constexpr float kPoolMetres = 2.0f;
// The pool under the boss that dies now (Die, before the kit's step replaces it by its corpse).
void BleedOut(ash::fps::DamageHandler& h);

}  // namespace boss_death
