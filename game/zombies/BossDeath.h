#pragma once
// Shared steps of the two boss damage handlers.
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/ui/ui.h"
#include "kits/fps/damage.h"

namespace boss_death {

// Health bar fill: health / maxHealth, never below 0.
void ShowHealth(const ash::Ref<ash::Image>& image, const ash::fps::DamageHandler& h);
// Health at zero: "Die", the mover's agent off, and the kill reported to the level the first
// time only (`isdead` still set).
void OnLethalHealth(ash::fps::DamageHandler& h, ash::Animator* animator, ash::NavMeshAgent* agent, bool& isdead,
                    int kind);
// The lifetime counters and the level's per-kind count (Die).
void CountBossDeath(int kind);

}  // namespace boss_death
