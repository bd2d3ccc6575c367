/*
 * Steers an agent to a fixed spot and decides on the attack by the distance to it. OnEnable runs
 * SetDestination, which copies the destination's position and sends the agent there; Update
 * compares against that copy, so a target that moves later is not followed until SetDestination
 * runs again. Reaching the spot only triggers the animation, while damage waits for the
 * AttackPlayer message.
 */
#include "game/zombies/PathFindDog.h"

#include <glm/geometric.hpp>

#include "game/state/LevelReport.h"
#include "kits/fps/damage.h"

void PathFindDog::Awake() {
  RegisterMessage("StartNavmesh", &PathFindDog::StartNavmesh);
  RegisterMessage("AttackPlayer", &PathFindDog::AttackPlayer);
  // An agent assigned beforehand is kept; SetDestination does not send the dog anywhere without
  // one.
  if (!agent)
    if (ash::NavMeshAgent* a = gameObject().GetComponent<ash::NavMeshAgent>()) agent = a->self<ash::NavMeshAgent>();
}

void PathFindDog::OnEnable() {
  SetDestination();
  ash::Animator* a = gameObject().GetComponent<ash::Animator>();
  animator = a ? a->self<ash::Animator>() : ash::Ref<ash::Animator>();
}

void PathFindDog::SetDestination() {
  ash::GameObject* d = destination.get();
  if (!d) return;
  positiondestination = d->transform().position();
  if (ash::NavMeshAgent* a = agent.get()) a->SetDestination(positiondestination);
}

void PathFindDog::Update() {
  ash::NavMeshAgent* a = agent.get();
  if (!a) return;
  static const int kAttack = ash::Animator::ParameterId("Attack");  // set every frame in reach
  // With a stopping distance of 2, a dog 1.5 metres from the stored spot attacks and one at 2.5
  // does not.
  if (glm::distance(transform().position(), positiondestination) <= a->stoppingDistance)
    if (ash::Animator* anim = animator.get()) anim->SetTrigger(kAttack);
}

void PathFindDog::StopNavmesh() {
  if (ash::NavMeshAgent* a = agent.get()) a->isStopped = true;
}

void PathFindDog::StartNavmesh() {
  if (ash::NavMeshAgent* a = agent.get()) a->isStopped = false;
  if (ash::Animator* anim = animator.get()) anim->SetTrigger("Run");
}

void PathFindDog::AttackPlayer() {
  if (!IsBossKind(zombieType)) return;  // the ordinary dog's bite deals nothing
  ash::GameObject* player = LevelReport::CurrentPlayer();
  if (!player) return;
  if (auto* h = player->GetComponentInChildren<ash::fps::PlayerDamageHandler>(true)) h->Damage(kBossBiteDamage);
}
