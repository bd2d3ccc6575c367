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

}  // namespace boss_death
