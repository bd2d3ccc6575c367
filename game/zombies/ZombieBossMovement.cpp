/*
 * Drives a boss's agent and animator from two sides: a coroutine alternates idling with slow
 * walking, while Update attacks at close range and, once the boss has been hurt, pushes the pace
 * up to a run. Both share the agent's isStopped, speed and acceleration, so a change in one shows
 * in the other. OnDamageStart freezes the boss and OnDamageEnd releases it and sets isdamagedon,
 * which lets Update control the pace. The blow and the camera shake arrive as separate messages.
 */
#include "game/zombies/ZombieBossMovement.h"

#include <glm/geometric.hpp>

#include "kits/fps/damage.h"
#include "kits/fps/player.h"

void ZombieBossMovement::Awake() {
  RegisterMessage("OnDamageStart", &ZombieBossMovement::OnDamageStart);
  RegisterMessage("OnDamageEnd", &ZombieBossMovement::OnDamageEnd);
  RegisterMessage("AttackOnPlayer", &ZombieBossMovement::AttackOnPlayer);
  RegisterMessage("ShakeCamera", &ZombieBossMovement::ShakeCamera);
  RegisterMessage("StartMovementrtZombie", &ZombieBossMovement::StartMovementrtZombie);
}

namespace {
// The movement's triggers by id (Update sets them every frame of a pursuit), resolved at first use.
struct Triggers {
  int attack = ash::Animator::ParameterId("Attack");
  int walk = ash::Animator::ParameterId("Walk");
  int run = ash::Animator::ParameterId("Run");
  int idle = ash::Animator::ParameterId("Idle");
};
const Triggers& Ids() {
  static const Triggers ids;
  return ids;
}
}  // namespace

void ZombieBossMovement::SetTrigger(int id) const {
  if (ash::Animator* a = bossAnimator.get()) a->SetTrigger(id);
}

void ZombieBossMovement::OnEnable() {
  ash::NavMeshAgent* a = agent.get();
  if (ash::GameObject* d = destination.get()) {
    _customed_Presentdifference = glm::distance(transform().position(), d->transform().position());
    if (a) {
      stoppingdistanceFormNavmesh = a->stoppingDistance;
      // The route leads to where the destination is now; Update measures its attack range to the
      // player instead.
      a->SetDestination(d->transform().position());
    }
  }
  StartCoroutine(WalkingCoroutine(), "WalkingCoroutine");
}

// One idle/walk cycle per enabling: a cycle left running from an earlier enabling would double
// the phase changes.
void ZombieBossMovement::OnDisable() { StopCoroutine("WalkingCoroutine"); }

ash::Routine ZombieBossMovement::WalkingCoroutine() {
  co_await ash::Wait{float(random().Range(2, 5))};  // 2, 3 or 4 whole seconds
  ash::NavMeshAgent* a = agent.get();
  // randomWalk holds the phase to come: non-zero walks and stores 0, so the next round idles and
  // stores 1.
  if (randomWalk != 0) {
    if (a) {
      a->isStopped = false;
      a->acceleration = 1;
      a->speed = 1;
    }
    SetTrigger(Ids().walk);
    randomWalk = 0;
  } else {
    if (a) a->isStopped = true;
    SetTrigger(Ids().idle);
    randomWalk = 1;
  }
  // The next round runs under the same name, so that OnDisable can still stop it.
  StartCoroutine(WalkingCoroutine(), "WalkingCoroutine");
}

void ZombieBossMovement::Update() {
  ash::GameObject* p = player.get();
  ash::NavMeshAgent* a = agent.get();
  if (!p || !a) return;
  remainingdistanceFormNavmesh = glm::distance(transform().position(), p->transform().position());
  // isStopped also works as a latch: the attack sets it, which keeps the trigger from firing again
  // until the agent is released, for example by a walking phase or OnDamageEnd.
  if (!a->isStopped && remainingdistanceFormNavmesh < kAttackRange) {
    SetTrigger(Ids().attack);
    a->isStopped = true;
    a->speed = 0;
    a->acceleration = 0;
    return;
  }
  if (!isdamagedon) return;
  // From speed 0 the first pass walks at 1; the next finds 1, which is not below 0.5, and runs at
  // 3.
  if (a->speed < 0.5f) {
    SetTrigger(Ids().walk);
    a->acceleration = 1;
    a->speed = 1;
  } else {
    SetTrigger(Ids().run);
    a->acceleration = 3;
    a->speed = 3;
  }
}

void ZombieBossMovement::OnDamageStart() {
  ash::NavMeshAgent* a = agent.get();
  if (a) {
    // Clearing the velocity removes the momentum that zero speed and acceleration alone could
    // leave.
    a->velocity = ash::Vec3(0.0f);
    a->acceleration = 0;
    a->speed = 0;
  }
  SetTrigger(Ids().walk);
  if (a) a->isStopped = true;
}

void ZombieBossMovement::OnDamageEnd() {
  // Knocks the boss back one metre against its facing: at z = 5 with forward (0, 0, 1) it lands at
  // z = 4.
  transform().SetPosition(transform().position() - transform().forward() * 1.0f);
  isdamagedon = true;
  if (ash::NavMeshAgent* a = agent.get()) {
    a->isStopped = false;
    a->acceleration = 3;
    // Starting at 3 takes Update straight to its running branch, without the walking step.
    a->speed = 3;
  }
}

void ZombieBossMovement::AttackOnPlayer() {
  ash::fps::Kit::Of(world()).DamageLocalPlayer(
      ash::fps::DamageInfo(kBlowDamage, &transform(), ash::fps::DamageType::KillZone));
}

void ZombieBossMovement::ShakeCamera() {
  ash::GameObject* p = player.get();
  ash::fps::PlayerEventHandler* events = p ? p->GetComponentInChildren<ash::fps::PlayerEventHandler>(true) : nullptr;
  // Without a player or an event handler the shake is skipped.
  if (events) events->cameraBombShake.Invoke(kShakeStrength);
}
