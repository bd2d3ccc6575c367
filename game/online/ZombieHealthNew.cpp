#include "game/online/ZombieHealthNew.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "game/online/DummyFire.h"
#include "game/online/MenuManager.h"
#include "kits/character/network.h"

using namespace ash;

void ZombieHealthNew::OnDamage(float amount, const Vec3& position, const Vec3& direction, float forceMagnitude,
                               int frames, float radius, GameObject* attacker, GameObject* hitCollider) {
  amountnew = amount;
  if (hitCollider) {
    Animator* anim = gameObject().GetComponentInChildren<Animator>(true);
    if (hitCollider->CompareTag("ZombieHand")) {
      if (anim) anim->SetTrigger("HealthDown");
      hitCollider->SetActive(false);
    } else if (hitCollider->CompareTag("ZombieLeg")) {
      if (anim) anim->SetTrigger("Crawl");
      if (auto* agent = gameObject().GetComponent<NavMeshAgent>()) agent->speed = 1;
      hitCollider->SetActive(false);
    } else if (hitCollider->CompareTag("ZombieHead")) {
      amountnew = 100;
    } else if (anim) {
      anim->SetTrigger("HealthDown");
    }
  }
  log::debug("online zombie hit by {}", attacker ? attacker->name : std::string("nobody"));
  CharacterHealth::OnDamage(amountnew, position, direction, forceMagnitude, frames, radius, attacker, hitCollider);
}

void ZombieHealthNew::CreditKill(GameObject* attacker) {
  MenuManager* menu = MenuManager::instance.get();
  if (!menu || !attacker) return;
  // The kill goes to the character the attacker belongs to (a bullet's shooter, a teammate).
  DummyFire* ai = nullptr;
  character::NetworkView* view = nullptr;
  for (Transform* t = &attacker->transform(); t && !ai && !view; t = t->parent()) {
    ai = t->gameObject().GetComponent<DummyFire>();
    if (!ai) view = t->gameObject().GetComponent<character::NetworkView>();
  }
  std::string key, label;
  if (ai) {
    key = label = "Player" + std::to_string(ai->aicahrno);
  } else if (view && view->networked()) {
    key = view->OwnerUserId();
    label = view->IsMine() ? "you" : "Player" + std::to_string(view->OwnerPosition());
  } else {
    return;
  }
  // A key this client's tables do not hold (a teammate whose seat has not arrived yet) is not
  // added: the boards list only the seats they registered. The death goes on regardless.
  if (int* k = menu->scoreList.Find(key)) ++*k;
  if (int* k = menu->playerSortList.Find(label)) ++*k;
  world().trace.Emit("online_kill", {{"key", key}, {"label", label}});
  menu->UpdateScoreShow();
}

void ZombieHealthNew::Die(const Vec3& position, const Vec3& force, GameObject* attacker) {
  CreditKill(attacker);
  DeathHandling(position, force, attacker);
}
