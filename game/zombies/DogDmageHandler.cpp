#include "game/zombies/DogDmageHandler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/state/LevelReport.h"
#include "game/state/Counters.h"
#include "game/zombies/Gore.h"
#include "game/zombies/PathFindDog.h"

PathFindDog* DogDmageHandler::Mover() const { return gameObject().GetComponent<PathFindDog>(); }

void DogDmageHandler::Damage(const ash::fps::DamageInfo& info) {
  gore::Hit(*this, info, false);
  DamageHandler::Damage(info);  // no body parts: a blast works like a bullet
  HitreactionDog();
  const PathFindDog* mover = Mover();
  if (mover && PathFindDog::IsBossKind(mover->zombieType))
    if (ash::Image* i = healthImage.get()) i->fillAmount = maxHealth > 0 ? std::max(0.0f, health / maxHealth) : 0.0f;
}

void DogDmageHandler::HitreactionDog() {
  if (random().Range(0, 2) == 0) Hitreaction1();
  else HitReaction2();
}

void DogDmageHandler::Hitreaction1() {
  if (ash::Animator* a = dogAnimator.get()) a->SetTrigger("Hitreaction1");
  if (PathFindDog* m = Mover()) m->StopNavmesh();
}

void DogDmageHandler::HitReaction2() {
  if (ash::Animator* a = dogAnimator.get()) a->SetTrigger("Hitreaction2");
  if (PathFindDog* m = Mover()) m->StopNavmesh();
}

// The kit calls Die once per death; a second call (a respawned dog's next death excepted)
// would count the kill twice.
void DogDmageHandler::Die() {
  if (deathStarted_) return;
  deathStarted_ = true;
  StartCoroutine(DieCoroutine(), "DieCoroutine");
}

ash::Routine DogDmageHandler::DieCoroutine() {
  PathFindDog* mover = Mover();
  const int kind = mover ? int(mover->zombieType) : int(MissionController::DogZombie);
  // A boss kind carried by the dog's handler counts as a boss kill.
  counters::CountLifetimeKill(kind != MissionController::DogZombie);
  if (mover)
    if (ash::NavMeshAgent* a = mover->agent.get()) a->SetEnabled(false);
  if (kind == MissionController::DogZombie) co_await ash::Wait{kDogDeathPause};
  LevelReport::ReportZombieDeath(gameObject().name, kind, false);
  deathStarted_ = false;
  if (isActiveAndEnabled()) gore::Pool(world(), nullptr, transform().position(), gore::PoolSizeFor(gameObject(), kPoolMetres));
  DamageHandler::Die();
}
