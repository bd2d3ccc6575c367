#include "game/online/DummyFire.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/online/MenuManager.h"
#include "game/online/ZombieHealthNew.h"
#include "kits/character/network.h"

using namespace ash;

void DummyFire::Awake() {
  if (auto* l = gameObject().GetComponent<character::CharacterLocomotion>()) l->aiControlled = true;
  if (auto* v = gameObject().GetComponent<character::NetworkView>()) {
    v->ObserveInt([this] { return int32_t(aicahrno); }, [this](int32_t n) {
      if (n == 2 || n == 3) aicahrno = n;  // seats of teammates only
    });
    v->RegisterRpc("FireRpcDummy", [this](const net::Args&, const net::Player&) { FireRpcDummy(); });
  }
}

void DummyFire::Start() {
  auto* s = character::NetworkSession::Of(world());
  if (!s || s->IsMasterClient()) {
    // The master seats teammates after the humans, in creation order: one human → 2 and 3,
    // two humans → 3. Every other client takes the number from the stream.
    const int humans = s && s->client() ? s->client()->PlayerCount() : 1;
    int earlier = 0;
    for (DummyFire* d : world().FindObjectsOfType<DummyFire>())
      if (d != this && d->aicahrno > 0) ++earlier;
    aicahrno = humans + 1 + earlier;
  }
  if (!locomotion)
    if (auto* l = gameObject().GetComponent<character::CharacterLocomotion>()) locomotion = l->self<character::CharacterLocomotion>();
  if (!looksource)
    if (auto* l = gameObject().GetComponent<character::LocalLookSource>()) looksource = l->self<character::LocalLookSource>();
  if (locomotion) useability = locomotion->GetAbility<character::UseAbility>();
  if (useability && !useability->use) useability->use = [this] { Shoot(); };
  Register();
  StartCoroutine(Firedummy(), "Firedummy");
}

void DummyFire::Update() {
  if (!registered_) Register();
}

// A teammate that goes (it gave its seat to a human) leaves the roster with its object.
void DummyFire::OnDestroy() {
  if (!registered_ || !MenuManager::instance) return;
  const std::string key = "Player" + std::to_string(aicahrno);
  if (Ref<GameObject>* o = MenuManager::instance->charAll.Find(key); o && o->get() == &gameObject())
    MenuManager::instance->charAll.Remove(key);
}

void DummyFire::Register() {
  if (registered_ || aicahrno == 0 || !MenuManager::instance) return;
  MenuManager::instance->charAll.Add("Player" + std::to_string(aicahrno), gameObject().self());
  registered_ = true;
}

Routine DummyFire::Firedummy() {
  co_await Wait{20};
  for (;;) {
    co_await Wait{aicahrno == 3 ? 2.0f : 3.5f};
    if (locomotion && useability) locomotion->TryStopAbility(useability);
    const std::vector<Collider*> found =
        Physics::OverlapSphere(world(), transform().position(), 100, enemyLayermask);
    if (found.empty()) continue;
    if (!useability || !locomotion) {
      log::info("usabilty null");
      continue;
    }
    if (looksource) looksource->target = found.front()->gameObject().self();
    if (auto* aim = locomotion->GetAbility<character::AimAbility>()) locomotion->TryStartAbility(aim);
    locomotion->TryStartAbility(useability);
  }
}

void DummyFire::FireRpcDummy() {
  if (!locomotion) return;
  if (auto* aim = locomotion->GetAbility<character::AimAbility>()) locomotion->TryStartAbility(aim);
  if (useability) locomotion->TryStartAbility(useability);
}

// One shot of the teammate's weapon at what it aims at: the struck collider takes the hit,
// counted where the teammate is controlled (the master) and relayed by the kit.
void DummyFire::Shoot() {
  if (!looksource || !looksource->target) return;
  GameObject* struck = looksource->target.get();
  if (!struck->activeInHierarchy()) return;
  auto* health = struck->GetComponentInParent<ZombieHealthNew>();
  if (!health || !health->IsAlive()) return;
  const Vec3 from = transform().position();
  const Vec3 to = struck->transform().position();
  health->Damage(shotDamage, to, glm::length(to - from) > 0 ? glm::normalize(to - from) : Vec3(0, 0, 1), 0, 1, 0,
                 &gameObject(), struck);
}
