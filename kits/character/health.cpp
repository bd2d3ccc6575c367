/*
 * Applies damage to an object and runs its death, offline or across the network. Damage decides
 * whether this client may count a hit, then applies it or asks the target's owner through the hit
 * request. On the owner, ApplyAndRelay sends the hit to the others and runs OnDamage, which drains
 * shield and health and ends in Die and DeathHandling. Relayed hits enter at OnDamage, so they are
 * not sent again. These paths share alive_, which stops later hits and a second relayed death.
 */
#include "kits/character/health.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "kits/character/events.h"
#include "kits/character/network.h"
#include "kits/character/pool.h"
#include "engine/physics/rigidbody.h"

namespace ash::character {

namespace {

constexpr const char* kHitRelay = "CharacterHit";           // owner → all: the hit was applied
constexpr const char* kHitRequest = "CharacterHitRequest";  // attacker's client → the owner
constexpr const char* kDeathRelay = "CharacterDeath";       // owner → all: the death

std::string VecText(const Vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f", v.x, v.y, v.z);
  return buf;
}

// "x y z" of finite numbers; anything else reads as nothing.
bool ParseVec(const std::string& s, Vec3& out) {
  const char* p = s.c_str();
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    const float f = std::strtof(p, &end);
    if (end == p || !std::isfinite(f)) return false;
    out[i] = f;
    p = end;
  }
  while (*p == ' ') ++p;
  return *p == '\0';
}

// Starts at obj itself and climbs, skipping views that are not networked, so a hit naming a child
// object still finds the view that controls it. Null gives null.
NetworkView* ViewAbove(GameObject* obj) {
  for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    if (auto* v = t->gameObject().GetComponent<NetworkView>(); v && v->networked()) return v;
  return nullptr;
}

// Null for a missing argument or another type; the match is exact, so an int32_t in place of a
// double is refused.
template <class T>
const T* ArgAt(const net::Args& a, size_t i) {
  return i < a.size() ? std::get_if<T>(&a[i]) : nullptr;
}

}  // namespace

// Restarts the auto-update delay. A NaN ends as minValue, because fmax returns its other operand.
void Attribute::Set(float v) {
  value = std::fmin(std::fmax(v, minValue), maxValue);
  sinceChange_ = 0;
}

// Waits autoUpdateStartDelay after the last Set, then adds autoUpdateAmount once per interval.
// With the default times and fresh timers the first change comes about 3 seconds after the Set: 2
// of delay, 1 of interval.
void Attribute::Tick(float dt) {
  if (!autoUpdating()) return;
  sinceChange_ += dt;
  if (sinceChange_ < autoUpdateStartDelay) return;
  sinceTick_ += dt;
  if (sinceTick_ < autoUpdateInterval) return;
  sinceTick_ = 0;
  // Written directly, not through Set, which would restart the delay after every step.
  value = std::fmin(std::fmax(value + autoUpdateAmount, minValue), maxValue);
}

void CharacterHealth::Awake() {
  aliveLayer_ = gameObject().layer;
  RegisterRelay();
}

void CharacterHealth::Update() {
  if (!alive_) return;
  health.Tick(time().deltaTime);
  if (hasShield) shield.Tick(time().deltaTime);
}

void CharacterHealth::RegisterRelay() {
  NetworkView* view = gameObject().GetComponent<NetworkView>();
  // Awake is the one caller, so the view must carry its handle by then or no handler is
  // registered.
  if (!view || !view->networked() || relayRegistered_) return;
  relayRegistered_ = true;
  // Rebuilds a hit from the argument order that Damage and ApplyAndRelay send; a change in one
  // place needs the same change in the others. An unknown attacker view or collider name leaves
  // that reference empty, and the hit still decodes.
  auto decode = [this](const net::Args& a, HitRecord& hit, uint32_t& attackerView) {
    const double* amount = ArgAt<double>(a, 0);
    const std::string* pos = ArgAt<std::string>(a, 1);
    const std::string* dir = ArgAt<std::string>(a, 2);
    const double* force = ArgAt<double>(a, 3);
    const int32_t* frames = ArgAt<int32_t>(a, 4);
    const double* radius = ArgAt<double>(a, 5);
    const int32_t* attacker = ArgAt<int32_t>(a, 6);
    const std::string* collider = ArgAt<std::string>(a, 7);
    if (!amount || !pos || !dir || !force || !frames || !radius || !attacker || !collider) return false;
    if (!std::isfinite(*amount) || !std::isfinite(*force) || !std::isfinite(*radius)) return false;
    if (!ParseVec(*pos, hit.position) || !ParseVec(*dir, hit.direction)) return false;
    hit.amount = float(*amount);
    hit.forceMagnitude = float(*force);
    hit.frames = *frames;
    hit.radius = float(*radius);
    attackerView = uint32_t(*attacker);
    NetworkSession* s = NetworkSession::Of(world());
    if (GameObject* o = s ? s->ObjectOf(attackerView) : nullptr) hit.attacker = o->self();
    if (!collider->empty())
      if (Transform* c = transform().FindDeep(*collider)) hit.hitCollider = c->gameObject().self();
    return true;
  };
  view->RegisterRpc(kHitRelay, [this, view, decode](const net::Args& a, const net::Player& sender) {
    if (sender.isLocal || sender.actor != view->OwnerActor()) return;  // applied already / not the owner
    HitRecord hit;
    uint32_t attackerView = 0;
    if (!decode(a, hit, attackerView)) return;
    OnDamage(hit.amount, hit.position, hit.direction, hit.forceMagnitude, hit.frames, hit.radius, hit.attacker.get(),
             hit.hitCollider.get());
  });
  view->RegisterRpc(kHitRequest, [this, view, decode](const net::Args& a, const net::Player& sender) {
    // The request goes to everyone, and this test leaves just the target's owner to answer it.
    if (!view->IsMine() || sender.isLocal) return;
    HitRecord hit;
    uint32_t attackerView = 0;
    if (!decode(a, hit, attackerView)) return;
    NetworkSession* s = NetworkSession::Of(world());
    NetworkView* av = s ? s->ViewOf(attackerView) : nullptr;
    // The asking client must control the attacker it names.
    if (!av || av->OwnerActor() != sender.actor) return;
    ApplyAndRelay(hit);
  });
  view->RegisterRpc(kDeathRelay, [this, view](const net::Args& a, const net::Player& sender) {
    // alive_ is already false when the relayed hits were enough to kill; the death is then not run
    // twice.
    if (sender.isLocal || sender.actor != view->OwnerActor() || !alive_) return;
    const std::string* pos = ArgAt<std::string>(a, 0);
    const std::string* force = ArgAt<std::string>(a, 1);
    const int32_t* attacker = ArgAt<int32_t>(a, 2);
    Vec3 p = transform().position(), f(0);
    if (pos) ParseVec(*pos, p);
    if (force) ParseVec(*force, f);
    NetworkSession* s = NetworkSession::Of(world());
    GameObject* at = s && attacker ? s->ObjectOf(uint32_t(*attacker)) : nullptr;
    health.value = 0;
    alive_ = false;
    Die(p, f, at);
  });
}

void CharacterHealth::Damage(float amount, const Vec3& position, const Vec3& direction, float forceMagnitude,
                             int frames, float radius, GameObject* attacker, GameObject* hitCollider) {
  HitRecord hit{amount, position, direction, forceMagnitude, frames, radius,
                attacker ? attacker->self() : Ref<GameObject>{}, hitCollider ? hitCollider->self() : Ref<GameObject>{}};
  NetworkView* view = gameObject().GetComponent<NetworkView>();
  if (!view || !view->networked()) {
    OnDamage(amount, position, direction, forceMagnitude, frames, radius, attacker, hitCollider);
    return;
  }
  // An attacker without a networked view passes on each client that calls Damage; the owner
  // applies the hit and the rest stop at the !av test below.
  NetworkView* av = ViewAbove(attacker);
  const bool attackerHere = !av || av->IsMine();
  if (!attackerHere) return;  // its controller sends this hit
  if (view->IsMine()) {
    ApplyAndRelay(hit);
    return;
  }
  if (!av) return;  // a hit without a networked attacker counts only on the owner
  NetworkSession* s = view->session();
  if (!s) return;
  // The view id travels as int32_t and is cast back to uint32_t on arrival. The collider goes by
  // name, which the receiver looks up below its own copy of the target.
  s->Rpc(*view, kHitRequest, net::RpcTarget::All,
         {double(amount), VecText(position), VecText(direction), double(forceMagnitude), int32_t(frames),
          double(radius), int32_t(av->viewId()), hitCollider ? hitCollider->name : std::string()});
}

void CharacterHealth::ApplyAndRelay(const HitRecord& hit) {
  if (!alive_) return;
  NetworkView* view = gameObject().GetComponent<NetworkView>();
  NetworkSession* s = view ? view->session() : nullptr;
  NetworkView* av = ViewAbove(hit.attacker.get());
  if (s && view->networked()) {
    GameObject* collider = hit.hitCollider.get();
    // Sent before OnDamage, since a fatal hit makes OnDamage send the death relay and the hit
    // should go out ahead of it.
    s->Rpc(*view, kHitRelay, net::RpcTarget::All,
           {double(hit.amount), VecText(hit.position), VecText(hit.direction), double(hit.forceMagnitude),
            int32_t(hit.frames), double(hit.radius), int32_t(av ? av->viewId() : 0),
            collider ? collider->name : std::string()});
  }
  OnDamage(hit.amount, hit.position, hit.direction, hit.forceMagnitude, hit.frames, hit.radius, hit.attacker.get(),
           hit.hitCollider.get());
}

void CharacterHealth::OnDamage(float amount, const Vec3& position, const Vec3& direction, float forceMagnitude,
                               int /*frames*/, float /*radius*/, GameObject* attacker, GameObject* /*hitCollider*/) {
  if (!alive_ || !std::isfinite(amount) || amount <= 0) return;
  float rest = amount;
  // With a shield of 30, a hit of 50 empties the shield and takes 20 from health; a hit of 20
  // leaves a shield of 10 and health untouched.
  if (hasShield && shield.value > 0) {
    const float taken = std::fmin(shield.value, rest);
    shield.Set(shield.value - taken);
    rest -= taken;
  }
  if (rest > 0) health.Set(health.value - rest);
  // Listeners get the full amount, not what reached health, and are told before the death is
  // handled.
  ExecuteEvent(ObjectEvents::Of(gameObject()), kDamageEvent, amount, position, direction * forceMagnitude,
               attacker ? attacker->self() : Ref<GameObject>{});
  if (health.value > health.minValue) return;
  // Cleared before Die, so damage dealt by a death handler returns at the alive_ test.
  alive_ = false;
  const Vec3 force = direction * forceMagnitude;
  NetworkView* view = gameObject().GetComponent<NetworkView>();
  // Objects without raisePlayerDeath send no death relay; on other clients they die from the
  // repeated hits.
  if (raisePlayerDeath && view && view->networked() && view->IsMine()) {
    NetworkView* av = ViewAbove(attacker);
    view->session()->Rpc(*view, kDeathRelay, net::RpcTarget::All,
                         {VecText(position), VecText(force), int32_t(av ? av->viewId() : 0)});
  }
  Die(position, force, attacker);
}

void CharacterHealth::Die(const Vec3& position, const Vec3& force, GameObject* attacker) {
  DeathHandling(position, force, attacker);
}

void CharacterHealth::DeathHandling(const Vec3& position, const Vec3& force, GameObject* attacker) {
  alive_ = false;
  World& w = world();
  ObjectPool& pool = ObjectPool::Of(w);
  for (const Template& t : spawnedObjectsOnDeath) {
    if (!t) continue;
    GameObject* o = pool.Instantiate(t, transform().position(), transform().rotation());
    if (!o) continue;
    for (auto* body : o->GetComponentsInChildren<Rigidbody>()) body->AddForceAtPosition(force, position, ForceMode::Impulse);
  }
  for (const Ref<GameObject>& r : destroyedObjectsOnDeath) {
    GameObject* o = r.get();
    if (!o) continue;
    if (!pool.Destroy(*o)) w.Destroy(*o);
  }
  if (deathLayer >= 0) {
    // Read again before it is overwritten, as the layer may have changed since Awake.
    aliveLayer_ = gameObject().layer;
    gameObject().layer = deathLayer;
  }
  if (!deathSounds.empty()) {
    const AudioClipPtr& clip = deathSounds[size_t(w.random.Range(0, int(deathSounds.size())))];
    // From a short-lived object of its own, so it is heard although this object may go.
    if (clip) {
      GameObject& speaker = w.CreateObject("DeathSound");
      speaker.transform().SetPosition(transform().position());
      speaker.AddComponent<AudioSource>()->PlayOneShot(clip);
      w.Destroy(speaker, 3);
    }
  }
  if (deactivateOnDeath) {
    Ref<GameObject> me = gameObject().self();
    // The coroutine takes its values as parameters, which are copied into its frame. Captures
    // would live in the temporary lambda, which is gone by the time the wait ends.
    if (deactivateOnDeathDelay <= 0) gameObject().SetActive(false);
    else StartCoroutine([](Ref<GameObject> obj, float delay) -> Routine {
      co_await Wait{delay};
      if (obj) obj->SetActive(false);
    }(me, deactivateOnDeathDelay));
  }
  // Set does not undo a cancel, so a later change to the value will not start regeneration again.
  health.CancelAutoUpdate();
  if (hasShield) shield.CancelAutoUpdate();
  const Ref<GameObject> at = attacker ? attacker->self() : Ref<GameObject>{};
  // The object's own listeners come first, then the callback, then the world's. With no
  // deactivation delay the object is already inactive when they run.
  ExecuteEvent(ObjectEvents::Of(gameObject()), kOnDeath, position, force, at);
  if (onDeathCallback) onDeathCallback(position, force, at);
  if (raisePlayerDeath) ExecuteEvent(w, kPlayerDeath, gameObject().self());
}

}  // namespace ash::character
