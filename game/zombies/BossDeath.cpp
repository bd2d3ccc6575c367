/*
 * Holds what both boss handlers do around a death, in two stages: OnLethalHealth runs from their
 * Damage once health is gone, and CountBossDeath and BleedOut run from their Die. The only state
 * kept between calls is the caller's isdead flag.
 */
#include "game/zombies/BossDeath.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "game/state/LevelReport.h"
#include "game/state/Counters.h"
#include "game/zombies/Gore.h"

namespace boss_death {

void ShowHealth(const ash::Ref<ash::Image>& image, const ash::fps::DamageHandler& h) {
  // Health 25 of 100 fills 0.25 and health -10 fills 0; the maxHealth test avoids a division by
  // zero.
  if (ash::Image* i = image.get()) i->fillAmount = h.maxHealth > 0 ? std::max(0.0f, h.health / h.maxHealth) : 0.0f;
}

void OnLethalHealth(ash::fps::DamageHandler& h, ash::Animator* animator, ash::NavMeshAgent* agent, bool& isdead,
                    int kind) {
  if (animator) animator->SetTrigger("Die");
  if (agent) agent->SetEnabled(false);
  // True means the death is not reported yet. Further hits on a dying boss repeat the trigger and
  // the agent switch-off above but stop here.
  if (!isdead) return;
  isdead = false;
  LevelReport::ReportZombieDeath(h.gameObject().name, kind, false);
}

void CountBossDeath() { counters::CountLifetimeKill(true); }

void BleedOut(ash::fps::DamageHandler& h) {
  if (!h.isActiveAndEnabled()) return;
  gore::Pool(h.world(), nullptr, h.transform().position(), gore::PoolSizeFor(h.gameObject(), kPoolMetres));
}

}  // namespace boss_death
