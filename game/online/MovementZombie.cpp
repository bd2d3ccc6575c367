/*
 * Steers one online zombie. Update makes its decisions only on the client that holds the master
 * role, while attack and walk changes travel as network calls, so that AttackTrigger and
 * SettriggerWalk run on the receiving clients too. The target is a roster key in randomPlayer,
 * looked up again in MenuManager's charAll for each use, because participants can leave at any
 * moment. isAttacking selects between the walking and attacking states, and attackAsked_ covers
 * the gap between sending an attack call and its arrival. GoTo records a goal which the navigation
 * agent follows, or StepWithoutMesh when there is no mesh.
 */
#include "game/online/MovementZombie.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "game/online/MenuManager.h"
#include "game/online/SpawnZombieManager.h"
#include "kits/character/health.h"
#include "kits/character/network.h"

using namespace ash;

namespace {
// Distance on the ground plane: height is ignored, so a target on a step or slope counts as being
// as near as one on level ground.
float Flat(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void MovementZombie::Awake() {
  // The event is static and outlives this component, so OnDestroy has to remove the handler, which
  // captures `this`.
  MenuManager::MasterclientSwitched.Add(this, [this] { EnableNavmeshOnmasterclientswitche(); });
  if (!agent)
    if (auto* a = gameObject().GetComponent<NavMeshAgent>()) agent = a->self<NavMeshAgent>();
  RegisterMessage("OnDamageRecieved", &MovementZombie::OnDamageRecieved);
  RegisterMessage("DamageEnd", &MovementZombie::DamageEnd);
  RegisterMessage("RunNavmesh", &MovementZombie::RunNavmesh);
  RegisterMessage("WalkNavmesh", &MovementZombie::WalkNavmesh);
  RegisterMessage("Damageplayer", &MovementZombie::Damageplayer);
  if (auto* v = gameObject().GetComponent<character::NetworkView>()) {
    v->RegisterRpc("AttackTrigger", [this, v](const net::Args& a, const net::Player& sender) {
      // Only the zombie's controller decides attacks.
      if (sender.actor != v->OwnerActor() || a.size() != 1) return;
      if (const std::string* key = std::get_if<std::string>(&a[0])) AttackTrigger(*key);
    });
    v->RegisterRpc("SettriggerWalk", [this, v](const net::Args& a, const net::Player& sender) {
      if (sender.actor != v->OwnerActor()) return;
      // A missing or non-text argument becomes an empty key instead of a refusal; SettriggerWalk
      // then draws a target itself.
      const std::string* key = a.size() == 1 ? std::get_if<std::string>(&a[0]) : nullptr;
      SettriggerWalk(key ? *key : std::string());
    });
  }
}

void MovementZombie::OnDestroy() { MenuManager::MasterclientSwitched.Remove(this); }

// With no session or no client the zombie counts as master, so it also hunts in an offline scene.
bool MovementZombie::IsMaster() const {
  auto* s = character::NetworkSession::Of(world());
  return !s || !s->client() || s->IsMasterClient();
}

bool MovementZombie::AgentOn() const { return agent && agent->isActiveAndEnabled(); }

// The goal is stored even when the agent cannot take it, since StepWithoutMesh and the arrival
// test in Update read goal_ rather than the agent.
void MovementZombie::GoTo(const Vec3& p) {
  goal_ = p;
  hasGoal_ = true;
  if (AgentOn() && agent->isOnNavMesh()) agent->SetDestination(p);
}

// Sets the key, the object and the goal together. A roster entry whose object is null still
// returns true but leaves the old goal in place.
bool MovementZombie::ChooseTarget() {
  MenuManager* m = MenuManager::instance.get();
  if (!m || m->charAll.empty()) return false;
  const auto& items = m->charAll.items();
  const auto& pick = items[size_t(random().Range(0, int(items.size())))];
  randomPlayer = pick.first;
  destination = pick.second;
  log::debug("online zombie hunts {}", randomPlayer);
  if (pick.second) GoTo(pick.second->transform().position());
  return true;
}

void MovementZombie::Start() {
  if (!IsMaster()) {
    // The pose comes from the master here; a running agent would pull against it.
    // EnableNavmeshOnmasterclientswitche turns the agent on again if this client takes over.
    if (agent) agent->SetEnabled(false);
    return;
  }
  ChooseTarget();
}

void MovementZombie::Update() {
  MenuManager* m = MenuManager::instance.get();
  if (m && m->scorePanel && m->scorePanel->activeInHierarchy()) {
    // The match is over: every zombie goes, on every client (the master's removal is shared).
    auto* s = character::NetworkSession::Of(world());
    // The master removes it for the room; every other client drops its copy at once.
    if (s && s->client() && s->client()->InRoom() && IsMaster()) s->Destroy(gameObject());
    else world().Destroy(gameObject());
    return;
  }
  if (!IsMaster() || !m) return;
  auto* s = character::NetworkSession::Of(world());
  auto* view = gameObject().GetComponent<character::NetworkView>();
  const Ref<GameObject>* target = m->charAll.Find(randomPlayer);
  SpawnZombieManager* spawner = SpawnZombieManager::instance.get();
  // Used when there is nobody to hunt. Without a spawner or its lastdestination this is the
  // zombie's own position, so it stays where it is.
  const Vec3 fallback = spawner && spawner->lastdestination ? spawner->lastdestination->transform().position()
                                                             : transform().position();
  if (target && *target) {
    const float d = Flat(transform().position(), (*target)->transform().position());
    // Starting below 3 and giving up above 3.5 leaves a band that prevents flicker: at 2.9 an
    // attack starts, at 3.2 it goes on, at 3.6 it ends. attackAsked_ keeps the call from being
    // sent again every frame until AttackTrigger clears it.
    if (d < kAttackDistance && !isAttacking && !attackAsked_) {
      if (s && view && view->networked()) {
        // A send that reports false leaves the flag down, so the next frame asks again.
        attackAsked_ = s->Rpc(*view, "AttackTrigger", net::RpcTarget::All, {randomPlayer});
      } else {
        AttackTrigger(randomPlayer);
      }
    } else if (isAttacking && d > kReachDistance) {
      // Out of reach during the attack: chase the same target again.
      if (s && view && view->networked()) s->Rpc(*view, "SettriggerWalk", net::RpcTarget::AllBuffered, {randomPlayer});
      else SettriggerWalk(randomPlayer);
      // The goal is a fixed point, not a live follow: while walking, it is renewed only once the
      // zombie is within 0.5 units of it and the target is still at least 3 away.
      GoTo((*target)->transform().position());
    } else if (!isAttacking && hasGoal_ && Flat(goal_, transform().position()) < 0.5f && d >= kAttackDistance) {
      GoTo((*target)->transform().position());  // reached where the target was: look again
    }
  } else if (!m->charAll.empty()) {
    // The choice must come before the call below, which sends the new randomPlayer so that the
    // other clients take the same target.
    ChooseTarget();
    if (s && view && view->networked()) s->Rpc(*view, "SettriggerWalk", net::RpcTarget::AllBuffered, {randomPlayer});
    else SettriggerWalk(randomPlayer);
  } else {
    GoTo(fallback);
  }
  if (!destination) {
    GoTo(fallback);
  } else if (const Ref<GameObject>* t = m->charAll.Find(randomPlayer); t && *t) {
    // A dead target can still be in the roster; this overrides the goal set above and sends the
    // zombie to the fallback point.
    auto* h = (*t)->GetComponent<character::CharacterHealth>();
    if (h && !h->IsAlive()) GoTo(fallback);
  }
  if (!(agent && agent->isOnNavMesh())) StepWithoutMesh();
}

// Without a navigation mesh (a bare test arena) the zombie walks straight at its goal.
void MovementZombie::StepWithoutMesh() {
  if (!hasGoal_ || isAttacking || (agent && agent->isStopped)) return;
  const float speed = agent ? agent->speed : 2;
  Vec3 p = transform().position();
  Vec3 d = goal_ - p;
  // Height is dropped from the direction, so the walk keeps the zombie's current y.
  d.y = 0;
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  // Also keeps the division by len below away from zero.
  if (len < 1e-3f) return;
  // Capped at the remaining distance so the zombie does not overshoot and jitter: at speed 2 and a
  // 0.1 s frame the step is 0.2, but with 0.05 left it is 0.05.
  const float step = std::fmin(len, speed * time().deltaTime);
  transform().SetPosition(p + d / len * step);
}

void MovementZombie::AttackTrigger(const std::string& playerId) {
  attackAsked_ = false;
  randomPlayer = playerId;
  isAttacking = true;
  if (auto* anim = gameObject().GetComponentInChildren<Animator>(true)) anim->SetBool("IsAttacking", true);
  // The agent stays halted until SettriggerWalk releases it; StepWithoutMesh checks isAttacking
  // for the same purpose.
  if (agent) agent->isStopped = true;
  MenuManager* m = MenuManager::instance.get();
  if (const Ref<GameObject>* t = m ? m->charAll.Find(playerId) : nullptr; t && *t) {
    const Vec3 d = (*t)->transform().position() - transform().position();
    // Turns about the vertical axis only, with radians converted to degrees: a target straight
    // along +x gives atan2(5, 0), which is 90 degrees. When both stand on the same spot there is
    // no direction, and the old rotation stays.
    if (d.x * d.x + d.z * d.z > 1e-6f) transform().SetRotation(QuatFromEuler(Vec3(0, std::atan2(d.x, d.z) * 57.2957795f, 0)));
  }
  // A repeated trigger must not leave two loops running, which would double the rate of blows.
  StopCoroutine("Blows");
  StartCoroutine(Blows(), "Blows");
}

// Stands in for the attack clip's "Damageplayer" event: one blow every kBlowSeconds.
Routine MovementZombie::Blows() {
  // The wait comes first, so the first blow falls 1.2 s after the trigger. isAttacking is tested
  // again after the wait because the zombie may have started walking meanwhile.
  while (isAttacking) {
    co_await Wait{kBlowSeconds};
    if (isAttacking) Damageplayer();
  }
}

void MovementZombie::SettriggerWalk(const std::string& playerId) {
  attackAsked_ = false;
  MenuManager* m = MenuManager::instance.get();
  // The master's choice when it sent one, else (an older sender) a random one drawn here.
  if (!playerId.empty()) randomPlayer = playerId;
  else if (m && !m->charAll.empty()) randomPlayer = m->charAll.items()[size_t(random().Range(0, int(m->charAll.size())))].first;
  // A key this client's roster does not hold leaves the previous destination untouched.
  if (m)
    if (const Ref<GameObject>* t = m->charAll.Find(randomPlayer)) destination = *t;
  // When the zombie is already walking, the call only changes the target; animation and agent are
  // left alone.
  if (isAttacking) {
    isAttacking = false;
    StopCoroutine("Blows");
    if (auto* anim = gameObject().GetComponentInChildren<Animator>(true)) {
      anim->SetTrigger("Walk");
      anim->SetBool("IsAttacking", false);
    }
    // Other clients keep their agent out of it, since they do not steer.
    if (IsMaster() && agent) agent->isStopped = false;
  }
}

void MovementZombie::EnableNavmeshOnmasterclientswitche() {
  if (!IsMaster()) return;
  // An agent that is already running means this client was steering before, so its target is kept.
  // Without an agent a target is still needed, for StepWithoutMesh.
  if (agent && !agent->isActiveAndEnabled()) {
    agent->SetEnabled(true);
    ChooseTarget();
  } else if (!agent) {
    ChooseTarget();
  }
}

// This and the four handlers below are reached by message name, as registered in Awake; the first
// four touch the agent only on the master and only while it is enabled.
void MovementZombie::OnDamageRecieved() {
  if (IsMaster() && AgentOn()) agent->isStopped = true;
}
void MovementZombie::DamageEnd() {
  if (IsMaster() && AgentOn()) agent->isStopped = false;
}
void MovementZombie::RunNavmesh() {
  if (!IsMaster() || !AgentOn()) return;
  agent->isStopped = false;
  agent->acceleration = 3;
  agent->speed = 3;
}
void MovementZombie::WalkNavmesh() {
  if (!IsMaster() || !AgentOn()) return;
  agent->isStopped = false;
  agent->acceleration = 1;
  agent->speed = 2;
}

void MovementZombie::Damageplayer() {
  MenuManager* m = MenuManager::instance.get();
  const Ref<GameObject>* t = m ? m->charAll.Find(randomPlayer) : nullptr;
  if (!t || !*t) return;
  GameObject& target = **t;
  const Vec3 zp = transform().position(), tp = target.transform().position();
  if (Flat(zp, tp) > kReachDistance) return;  // a blow does not reach across the arena
  auto* h = target.GetComponent<character::CharacterHealth>();
  if (!h) return;
  // Points from the target towards the zombie. If both are at the same position the length is 0,
  // and +z stands in to avoid dividing by zero.
  Vec3 dir = zp - tp;
  const float len = glm::length(dir);
  dir = len > 0 ? dir / len : Vec3(0, 0, 1);
  // The head is optional: without a child of that name the blow is passed on with no hit object.
  Transform* head = target.transform().FindDeep("Head");
  h->Damage(10, zp, dir, 0, 1, 0, &gameObject(), head ? &head->gameObject() : nullptr);
}
