/*
 * Moves an ordinary zombie to its destination and starts its attack there. OnEnable sends the
 * agent off, and Update triggers Attack and halts the agent within stopping distance. Clip events
 * do the rest: Damageplayer deals the blow, DamageEnd revives the agent after a hit, and the two
 * Navmesh events release it with the speed of the gait.
 */
#include "game/zombies/zombiepathfind.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "kits/fps/damage.h"

void zombiepathfind::Awake() {
  RegisterMessage("Damageplayer", &zombiepathfind::Damageplayer);
  RegisterMessage("DamageEnd", &zombiepathfind::DamageEnd);
  RegisterMessage("RunNavmesh", &zombiepathfind::RunNavmesh);
  RegisterMessage("WalkNavmesh", &zombiepathfind::WalkNavmesh);
}

void zombiepathfind::OnEnable() {
  // Limbs lost earlier are shown again, so an object that is enabled anew starts whole.
  for (const ash::Ref<ash::GameObject>* limb : {&rightHAnd, &leftHand, &leftLeg, &rightleg})
    if (ash::GameObject* o = limb->get()) o->SetActive(true);
  ash::NavMeshAgent* a = gameObject().GetComponent<ash::NavMeshAgent>();
  agent = a ? a->self<ash::NavMeshAgent>() : ash::Ref<ash::NavMeshAgent>();
  if (!a) return;
  a->SetEnabled(true);
  if (ash::GameObject* d = destination.get()) {
    _customed_Presentdifference = glm::distance(transform().position(), d->transform().position());
    stoppingdistanceFormNavmesh = a->stoppingDistance;
    SetDestination();
  }
}

void zombiepathfind::SetDestination() {
  ash::NavMeshAgent* a = agent.get();
  ash::GameObject* d = destination.get();
  if (a && d) a->SetDestination(d->transform().position());
}

// Only measures the distance; the route is not sent again here.
void zombiepathfind::Update() {
  ash::GameObject* d = destination.get();
  if (!d) return;
  _customed_Presentdifference = glm::distance(transform().position(), d->transform().position());
  ash::NavMeshAgent* a = agent.get();
  // The comparison is strict and uses the stopping distance read in OnEnable: with 2 m, 1.9 m
  // attacks and 2.0 m does not. A disabled agent, as during a hit reaction, starts no attack.
  if (!a || !a->isActiveAndEnabled() || !(_customed_Presentdifference < stoppingdistanceFormNavmesh)) return;
  static const int kAttack = ash::Animator::ParameterId("Attack");  // set every frame in reach
  if (ash::Animator* anim = gameObject().GetComponent<ash::Animator>()) anim->SetTrigger(kAttack);
  a->isStopped = true;
  a->velocity = ash::Vec3(0.0f);
}

void zombiepathfind::Damageplayer() {
  ash::fps::Kit& kit = ash::fps::Kit::Of(world());
  if (kit.LocalPlayerHealth() <= 0) {
    // The player is down: this zombie freezes in its pose.
    if (ash::Animator* anim = gameObject().GetComponent<ash::Animator>()) anim->SetEnabled(false);
    return;
  }
  if (!LimbPresent(rightHAnd)) return;  // no right hand, no blow
  kit.DamageLocalPlayer(ash::fps::DamageInfo(kBlowDamage, &transform(), ash::fps::DamageType::KillZone));
}

void zombiepathfind::OnDamage() {
  if (ash::NavMeshAgent* a = agent.get()) a->SetEnabled(false);
}

void zombiepathfind::DamageEnd() {
  // The agent stays off for a dead zombie, and also when there is no damage handler.
  const DamageHandler_Zombie* h = gameObject().GetComponent<DamageHandler_Zombie>();
  if (h && h->health > 0)
    if (ash::NavMeshAgent* a = agent.get()) a->SetEnabled(true);
  if (destination) SetDestination();
}

void zombiepathfind::RunNavmesh() {
  ash::NavMeshAgent* a = agent.get();
  if (!a) return;
  a->isStopped = false;
  a->acceleration = 3;
  a->speed = 3;
}

void zombiepathfind::WalkNavmesh() {
  ash::NavMeshAgent* a = agent.get();
  if (!a) return;
  a->isStopped = false;
  a->acceleration = 1;
  a->speed = 2;
}
