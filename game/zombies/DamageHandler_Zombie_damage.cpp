// Hits on an ordinary zombie: body-part reactions, the health bar, the hit notification.
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "game/state/LevelReport.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/Gore.h"
#include "game/zombies/ZombieNormalSoundZombie.h"
#include "game/zombies/zombiepathfind.h"

using ash::fps::DamageInfo;
using ash::fps::DamageType;

zombiepathfind* DamageHandler_Zombie::Pursuit() const { return gameObject().GetComponent<zombiepathfind>(); }

ZombieNormalSoundZombie* DamageHandler_Zombie::Voice() const {
  return gameObject().GetComponent<ZombieNormalSoundZombie>();
}

ash::Animator* DamageHandler_Zombie::OwnAnimator() const { return gameObject().GetComponent<ash::Animator>(); }

void DamageHandler_Zombie::SetTrigger(const std::string& trigger) const {
  if (ash::Animator* a = zombieAnimator.get()) a->SetTrigger(trigger);
}

void DamageHandler_Zombie::SetAgentMotion(float speed, float acceleration) const {
  zombiepathfind* p = Pursuit();
  ash::NavMeshAgent* agent = p ? p->agent.get() : nullptr;
  if (!agent) agent = gameObject().GetComponent<ash::NavMeshAgent>();
  if (!agent) return;
  agent->speed = speed;
  agent->acceleration = acceleration;
}

void DamageHandler_Zombie::Awake() {
  DamageHandler::Awake();
  RegisterMessage("TransferToDeathObject", &DamageHandler_Zombie::TransferToDeathObject);
  RegisterMessage("StandUp", &DamageHandler_Zombie::StandUp);
  RegisterMessage("StartmoveByNav", &DamageHandler_Zombie::StartmoveByNav);
}

void DamageHandler_Zombie::Update() {
  ash::Image* bar = healthbar.get();
  if (!bar || !time().drawFrame) return;  // only turns what is drawn
  if (ash::GameObject* player = LevelReport::CurrentPlayer()) bar->transform().LookAt(player->transform().position());
}

// Body part of the examined object; explosion-type records (grenades, flames) carry no hit
// object and are examined by their originator, which is never a zombie part.
void DamageHandler_Zombie::ReactToBodyPart(ash::GameObject* examined) {
  const std::string tag = examined ? examined->tag : std::string();
  if (tag == "ZombieHead") {
    examined->SetActive(false);
    SetTrigger("DIE");
    DamageHandler::Damage(DamageInfo(kHeadShotDamage, ash::fps::TransformOf(source), DamageType::Bullet));
    if (LevelReport* level = LevelReport::current.get()) level->AddHeadShot();
  } else if (tag == "ZombieHand") {
    SetTrigger("HealthDown");
    examined->SetActive(false);
  } else if (tag == "ZombieLeg") {
    SetTrigger("Crawl");
    SetAgentMotion(kCrawlSpeed, kCrawlAcceleration);
    examined->SetActive(false);
  } else {
    zombiepathfind* p = Pursuit();
    const bool bothLegs = p && zombiepathfind::LimbPresent(p->leftLeg) && zombiepathfind::LimbPresent(p->rightleg);
    if (bothLegs) {
      SetTrigger("HealthDown");
      SetAgentMotion(kRunSpeed, kRunAcceleration);
    } else {
      SetAgentMotion(kCrawlSpeed, kCrawlAcceleration);  // a legless zombie keeps crawling slowly
    }
  }
}

void DamageHandler_Zombie::Damage(const DamageInfo& info) {
  if (ZombieNormalSoundZombie* v = Voice()) v->ZombieHitReactionSound();

  ash::GameObject* examined = info.type == DamageType::Explosion ? info.originator.get() : info.hitObject.get();
  const bool head = examined && examined->tag == "ZombieHead";
  const bool partOn = examined && examined->activeSelf();
  gore::Hit(*this, info, head);
  ReactToBodyPart(examined);
  // A head, arm or leg the hit switched off was shot off: it flies, a wound stays.
  if (partOn && !examined->activeSelf()) gore::Sever(*examined, info);

  DamageHandler::Damage(info);
  // The controller's cue for a zombie that went down without its head but still has health: it
  // drags itself on instead of lying like a corpse.
  if (ash::Animator* a = zombieAnimator.get()) a->SetBool(kAliveParameter, health > 0);

  if (health > 0) {
    if (zombiepathfind* p = Pursuit()) p->OnDamage();
  } else {
    SetTrigger("DIE");
    if (zombiepathfind* p = Pursuit())
      if (ash::NavMeshAgent* agent = p->agent.get()) agent->SetEnabled(false);
    ash::tween::Kill(transform());
  }

  zombieHit.Invoke(health);

  if (ash::Image* bar = healthbar.get()) bar->fillAmount = maxHealth > 0 ? std::max(0.0f, health / maxHealth) : 0.0f;
}
