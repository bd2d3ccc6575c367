#include "game/zombies/DogDmageHandler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/levelplay/Gameplay.h"
#include "game/state/Utility.h"
#include "game/zombies/PathFindDog.h"

PathFindDog* DogDmageHandler::Mover() const { return gameObject().GetComponent<PathFindDog>(); }

void DogDmageHandler::Damage(const ash::fps::DamageInfo& info) {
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

void DogDmageHandler::CountAndReport(int kind) {
  Gameplay* gp = Gameplay::instance.get();
  if (!gp) return;
  if (kind >= 0 && size_t(kind) < gp->zombienoList.size()) {
    gp->zombienoList[size_t(kind)] += 1;
    if (size_t(kind) < gp->zombieNOlistDead.size())
      if (ash::Text* t = gp->zombieNOlistDead[size_t(kind)].get())
        t->text = std::to_string(gp->zombienoList[size_t(kind)]);
  } else {
    ash::log::warn("dog kind {} has no kill counter; not counted per kind", kind);
  }
  gp->TrySceneChange(kind);
}

ash::Routine DogDmageHandler::DieCoroutine() {
  ash::PlayerPrefs::SetInt(Utility::NoOfZombiesKill, ash::PlayerPrefs::GetInt(Utility::NoOfZombiesKill, 0) + 1);
  PathFindDog* mover = Mover();
  if (mover)
    if (ash::NavMeshAgent* a = mover->agent.get()) a->SetEnabled(false);
  const int kind = mover ? int(mover->zombieType) : int(MissionController::DogZombie);
  if (kind == MissionController::DogZombie) {
    co_await ash::Wait{kDogDeathPause};
  } else {
    ash::PlayerPrefs::SetInt(Utility::NoOfBossZombie, ash::PlayerPrefs::GetInt(Utility::NoOfBossZombie, 0) + 1);
  }
  CountAndReport(kind);
  deathStarted_ = false;
  DamageHandler::Die();
}
