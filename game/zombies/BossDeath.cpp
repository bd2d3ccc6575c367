#include "game/zombies/BossDeath.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/prefs/prefs.h"
#include "game/levelplay/Gameplay.h"
#include "game/state/Utility.h"

namespace boss_death {

void ShowHealth(const ash::Ref<ash::Image>& image, const ash::fps::DamageHandler& h) {
  if (ash::Image* i = image.get()) i->fillAmount = h.maxHealth > 0 ? std::max(0.0f, h.health / h.maxHealth) : 0.0f;
}

void OnLethalHealth(ash::fps::DamageHandler&, ash::Animator* animator, ash::NavMeshAgent* agent, bool& isdead,
                    int kind) {
  if (animator) animator->SetTrigger("Die");
  if (agent) agent->SetEnabled(false);
  if (!isdead) return;
  isdead = false;
  if (Gameplay* gp = Gameplay::instance.get()) gp->TrySceneChange(kind);
}

void CountBossDeath(int kind) {
  auto bump = [](const std::string& key) { ash::PlayerPrefs::SetInt(key, ash::PlayerPrefs::GetInt(key, 0) + 1); };
  bump(Utility::NoOfZombiesKill);
  bump(Utility::NoOfBossZombie);
  Gameplay* gp = Gameplay::instance.get();
  if (!gp) return;
  if (kind < 0 || size_t(kind) >= gp->zombienoList.size()) {
    ash::log::warn("boss kind {} has no kill counter; not counted per kind", kind);
    return;
  }
  gp->zombienoList[size_t(kind)] += 1;
  if (size_t(kind) < gp->zombieNOlistDead.size())
    if (ash::Text* t = gp->zombieNOlistDead[size_t(kind)].get()) t->text = std::to_string(gp->zombienoList[size_t(kind)]);
}

}  // namespace boss_death
