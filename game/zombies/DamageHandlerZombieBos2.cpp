/*
 * Turns a hit into gore, lost health, an updated bar and then either a stagger or the death steps.
 * The health test comes after the kit's Damage, so it sees the value this hit left behind.
 */
#include "game/zombies/DamageHandlerZombieBos2.h"

#include "game/zombies/Boss2ZombieMOvement.h"
#include "game/zombies/BossDeath.h"
#include "game/zombies/Gore.h"

void DamageHandlerZombieBos2::Damage(const ash::fps::DamageInfo& info) {
  // A grenade blast (no hit object) hurts in full and staggers it like any untagged hit.
  const ash::GameObject* hit = info.hitObject.get();
  gore::Hit(*this, info, hit && hit->tag == "ZombieHead");
  DamageHandler::Damage(info);
  boss_death::ShowHealth(healthImage, *this);

  ash::Animator* anim = bposs2Animator.get();
  if (health <= 0) {
    Boss2ZombieMOvement* mover = gameObject().GetComponent<Boss2ZombieMOvement>();
    // Without a movement component there is no agent to switch off, and the death is reported with
    // kind -1.
    boss_death::OnLethalHealth(*this, anim, mover ? mover->agent.get() : nullptr, isdead,
                               mover ? int(mover->zombieType) : -1);
    // Leaving here keeps a lethal hit from also setting a stagger trigger beside "Die".
    return;
  }
  if (!anim) return;
  if (hit && hit->tag == "BossLeft") anim->SetTrigger("HealthDownLeft");
  else anim->SetTrigger("HealthDownRight");
}

void DamageHandlerZombieBos2::Die() {
  boss_death::CountBossDeath();
  // The pool needs the boss still in place, so it comes before the kit's Die.
  boss_death::BleedOut(*this);
  DamageHandler::Die();
}
