/*
 * Drives the boss through its navigation agent and its animator. OnEnable sends the agent to the
 * destination and starts the throw timer, while Update watches the distance to the player and
 * halts the agent when it triggers an attack. The remaining steps arrive as messages registered in
 * Awake: the blow, the fireball, the glow and the order to walk on. The agent's isStopped flag
 * links the two sides, since Update sets it and NavmeshMove must clear it before another attack
 * can start.
 */
#include "game/zombies/Boss2ZombieMOvement.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "game/zombies/DamageHandlerZombieBos2.h"
#include "game/zombies/ZombieLooks.h"
#include "game/zombies/Projectile.h"
#include "kits/fps/damage.h"

namespace {
constexpr const char* kEmission = "_EmissionScaleUI";
constexpr float kPulseStep = 0.3f, kPulseInterval = 0.1f, kPulseMax = 3.0f;
}  // namespace

// The strings are the names by which the messages are found, so renaming a method here must leave
// its string matching the animation event.
void Boss2ZombieMOvement::Awake() {
  RegisterMessage("InstataniateFireBall", &Boss2ZombieMOvement::InstataniateFireBall);
  RegisterMessage("NavmeshMove", &Boss2ZombieMOvement::NavmeshMove);
  RegisterMessage("NavmeshStop", &Boss2ZombieMOvement::NavmeshStop);
  RegisterMessage("AttackOnPlayer", &Boss2ZombieMOvement::AttackOnPlayer);
  RegisterMessage("EmmisionOff", &Boss2ZombieMOvement::EmmisionOff);
  RegisterMessage("EmissiveControl", &Boss2ZombieMOvement::EmissiveControl);
  RegisterMessage("EmissionPulse", &Boss2ZombieMOvement::EmissionPulse);
}

void Boss2ZombieMOvement::SetTrigger(const std::string& t) const {
  if (ash::Animator* a = bossAnimator.get()) a->SetTrigger(t);
}

void Boss2ZombieMOvement::Start() {
  // Without a mesh object mat stays null, and the glow methods then do nothing.
  if (ash::GameObject* m = mesh.get()) mat = zombie_looks::OwnMaterialOf(*m);
}

// The destination's position is read once here, so a destination that moves later is not followed
// until the next enabling.
void Boss2ZombieMOvement::OnEnable() {
  ash::NavMeshAgent* a = agent.get();
  if (ash::GameObject* d = destination.get()) {
    if (a) a->SetDestination(d->transform().position());
    _customed_Presentdifference = glm::distance(transform().position(), d->transform().position());
  }
  if (a) stoppingdistanceFormNavmesh = a->stoppingDistance;
  StartCoroutine(ThrowFire(), "ThrowFire");
}

// A throw timer left from an earlier enabling would throw a second time.
void Boss2ZombieMOvement::OnDisable() { StopCoroutine("ThrowFire"); }

ash::Routine Boss2ZombieMOvement::ThrowFire() {
  co_await ash::Wait{kThrowDelay};
  const int pick = random().Range(0, 3);
  // This only starts the animation; the ball itself appears when InstataniateFireBall is called.
  if (ash::Animator* a = bossAnimator.get()) a->Play(kThrowStates[pick], 0);
}

void Boss2ZombieMOvement::InstataniateFireBall() {
  ash::GameObject* at = spawnFire.get();
  if (!at) {
    ash::log::warn("boss '{}' has no fireball spawn point; no throw", gameObject().name);
    return;
  }
  if (!ProjectileFire) {
    ash::log::warn("boss '{}' has no fireball template; no throw", gameObject().name);
    return;
  }
  ash::GameObject* ball = world().Instantiate(ProjectileFire, at->transform().position(),
                                              at->transform().rotation(), &at->transform());
  // A template without a Projectile component still spawns, but no start position is recorded for
  // it.
  if (ball)
    if (Projectile* p = ball->GetComponent<Projectile>()) p->startPos = at->transform().position();
}

void Boss2ZombieMOvement::Update() {
  ash::GameObject* p = player.get();
  ash::NavMeshAgent* a = agent.get();
  if (!p || !a) return;
  remainingdistanceFormNavmesh = glm::distance(transform().position(), p->transform().position());
  const DamageHandlerZombieBos2* h = gameObject().GetComponent<DamageHandlerZombieBos2>();
  // A stopped agent counts as an attack in progress, which keeps the trigger from being set again
  // on the following frames. The comparison is strict, so a distance of exactly 4 m does not
  // attack.
  if (a->isStopped || !(remainingdistanceFormNavmesh < kAttackRange) || !h || h->health <= 0) return;
  static const int kAttack = ash::Animator::ParameterId("Attack");
  if (ash::Animator* an = bossAnimator.get()) an->SetTrigger(kAttack);
  a->isStopped = true;
  a->speed = 0;
  a->acceleration = 0;
}

// Speed and acceleration must be restored along with the flag, because Update set both to 0 when
// the attack began.
void Boss2ZombieMOvement::NavmeshMove() {
  if (ash::NavMeshAgent* a = agent.get()) {
    a->isStopped = false;
    a->speed = 1;
    a->acceleration = 1;
  }
}

void Boss2ZombieMOvement::NavmeshStop() {
  if (ash::NavMeshAgent* a = agent.get()) a->isStopped = true;
}

// No distance is tested here: the range check happened in Update when the attack started, and the
// player may have moved since.
void Boss2ZombieMOvement::AttackOnPlayer() {
  ash::fps::Kit::Of(world()).DamageLocalPlayer(
      ash::fps::DamageInfo(kBlowDamage, &transform(), ash::fps::DamageType::KillZone));
}

void Boss2ZombieMOvement::EmmisionOff() {
  // The pulse has to stop first, or its next step would raise the glow again after it was set to
  // 0.
  StopCoroutine("EmissionPulseCoroutine");
  if (mat) zombie_looks::SetMaterialFloat(*mat, kEmission, 0);
}

void Boss2ZombieMOvement::EmissionPulse() {
  // Ending a running pulse first keeps two coroutines from writing the same material value; the
  // new one starts again from 0.
  StopCoroutine("EmissionPulseCoroutine");
  StartCoroutine(EmissionPulseCoroutine(), "EmissionPulseCoroutine");
}

// The first write is 0.3 and the cap makes the last one exactly 3, about a second later. The glow
// then stays at 3 until something resets it.
ash::Routine Boss2ZombieMOvement::EmissionPulseCoroutine() {
  if (!mat) co_return;
  float value = 0;
  while (value < kPulseMax) {
    value = std::min(kPulseMax, value + kPulseStep);
    zombie_looks::SetMaterialFloat(*mat, kEmission, value);
    co_await ash::Wait{kPulseInterval};
  }
}
