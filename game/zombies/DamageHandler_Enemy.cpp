/*
 * Drives an enemy by plain distance checks. Awake caches the animator and agent; Update steers and
 * triggers the attack each frame, and the animation calls back into EndAttack, which decides
 * whether the blow lands. Damage filters hits before the base handler takes them, and Die switches
 * the agent off, which also makes Update return early.
 */
#include "game/zombies/DamageHandler_Enemy.h"

#include <glm/geometric.hpp>

#include "game/zombies/Gore.h"
#include "kits/fps/effects.h"

void DamageHandler_Enemy::Awake() {
  DamageHandler::Awake();
  if (ash::Animator* a = gameObject().GetComponent<ash::Animator>()) animator_ = a->self<ash::Animator>();
  if (ash::NavMeshAgent* n = gameObject().GetComponent<ash::NavMeshAgent>()) agent_ = n->self<ash::NavMeshAgent>();
  RegisterMessage("EndAttack", &DamageHandler_Enemy::EndAttack);
}

void DamageHandler_Enemy::Update() {
  ash::NavMeshAgent* agent = agent_.get();
  ash::GameObject* player = Player.get();
  if (!agent || !agent->isActiveAndEnabled() || !player) return;
  ash::Animator* anim = animator_.get();
  static const int kAttack = ash::Animator::ParameterId("Attack");  // set every frame in reach
  const float distance = glm::distance(transform().position(), player->transform().position());
  if (distance < AttackDistance) {
    agent->SetDestination(player->transform().position());
    if (anim) anim->SetTrigger(kAttack);
  } else {
    // Its own position as the destination makes it stop once the player is out of reach.
    agent->SetDestination(transform().position());
  }
  // Adds to the test above only when AttackDistance is below 3: at 2, a player 2.5 m away is
  // attacked but not chased.
  if (distance < kCloseRange && anim) anim->SetTrigger(kAttack);
}

void DamageHandler_Enemy::Damage(const ash::fps::DamageInfo& info) {
  if (health <= 0) return;
  ash::Animator* anim = animator_.get();
  if (anim && anim->GetCurrentAnimatorStateInfo(0).IsName("Attack")) return;  // cannot be hurt mid-attack
  gore::Hit(*this, info, false);
  DamageHandler::Damage(info);
  if (anim) anim->Play("Hit", 0, 0.25f);
}

void DamageHandler_Enemy::Die() {
  if (!BeginDeath()) return;
  PlayDeathSound();
  if (ash::NavMeshAgent* agent = agent_.get()) agent->SetEnabled(false);
  if (ash::Animator* anim = animator_.get()) {
    anim->SetBool("Attack", false);
    anim->SetTrigger("Dying");
  }
  if (ash::fps::SurfaceIdentifier* s = gameObject().GetComponent<ash::fps::SurfaceIdentifier>()) world().Destroy(*s);
}

void DamageHandler_Enemy::EndAttack() {
  ash::GameObject* player = Player.get();
  if (!player) return;
  // Measured again as the swing ends, so a player who has backed off to 3 m or more takes no blow.
  if (glm::distance(transform().position(), player->transform().position()) < kCloseRange)
    player->SendMessage("Damage", kBlowDamage);
}
