#include "game/zombies/DamageHandler_BossZombie.h"

#include "game/zombies/BossDeath.h"
#include "game/zombies/Gore.h"
#include "game/zombies/ZombieBossMovement.h"

void DamageHandler_BossZombie::Start() { counter = 0; }

void DamageHandler_BossZombie::Damage(const ash::fps::DamageInfo& info) {
  // A grenade blast has no hit object: it hurts in full, counts as a hit, and plays no part
  // reaction of its own (only the stagger of a strong hit below).
  const ash::GameObject* hit = info.hitObject.get();
  gore::Hit(*this, info, hit && hit->tag == "ZombieHead");
  DamageHandler::Damage(info);
  boss_death::ShowHealth(healthImage, *this);

  ash::Animator* anim = zombieBossAnimator.get();
  counter += 1;
  if (counter > minimumHealthDown) {
    counter = 0;
    const std::string tag = hit ? hit->tag : std::string();
    if (anim) {
      if (tag == "ZombieHead") anim->SetTrigger("HealthDownM");
      else if (tag == "BossLeft") anim->SetTrigger("HealthDownL");
      else if (tag == "BossRight") anim->SetTrigger("HealthDownR");
    }
  }
  if (info.damage > float(minimumHealthDown) && anim) anim->SetTrigger("HealthDownM");

  if (health <= 0) {
    ZombieBossMovement* mover = gameObject().GetComponent<ZombieBossMovement>();
    boss_death::OnLethalHealth(*this, anim, mover ? mover->agent.get() : nullptr, isdead,
                               mover ? int(mover->zombieType) : -1);
  }
}

void DamageHandler_BossZombie::Die() {
  boss_death::CountBossDeath();
  boss_death::BleedOut(*this);
  DamageHandler::Die();
}
