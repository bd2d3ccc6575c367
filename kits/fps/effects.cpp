/*
 * Runs the short-lived visuals of gunfire: impact markers that remove themselves, lights driven by
 * time or particle count, pooled tracers and casings, and the choice of impact effect by surface.
 * SpawnEffect asks Find for an entry, then makes sparks, decal and sound from it. Tracer and
 * Casing only set up a pool slot; Animate moves the live slots and hides each object when its
 * flight or life ends. A hidden slot keeps its object for the next shot.
 */
#include "kits/fps/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "kits/fps/damage.h"

namespace ash::fps {

// The lifetime is read once here, so changing it later does not move the removal. SpawnMarker and
// SpawnEffect set it after AddComponent and count on Start running after that.
void ImpactEffect::Start() {
  if (lifetime > 0) world().Destroy(gameObject(), lifetime);
}

// --- LightPulse ---

void LightPulse::OnEnable() {
  // Restarting the clock on each enable lets the same object flare again.
  shownAt_ = time().time;
  if (Light* l = gameObject().GetComponent<Light>()) {
    l->intensity = peak;
    l->SetEnabled(true);
  }
}

void LightPulse::LateUpdate() {
  Light* l = gameObject().GetComponent<Light>();
  if (!l || !l->enabled()) return;
  const float age = std::max(0.0f, time().time - shownAt_);
  // With halfLife 0.02, an age of 0.04 s gives k = 0.25, so a peak of 3 shows as 0.75. Computing
  // from the age, not step by step, keeps the fade independent of frame rate; a halfLife of 0 goes
  // dark at once.
  const float k = halfLife > 0 ? std::exp2(-age / halfLife) : 0.0f;
  l->intensity = peak * k;
  // The exponential never reaches zero by itself; this cut comes after about 5.6 half-lives.
  if (k < 0.02f) l->SetEnabled(false);
}

// --- FireLight ---

void FireLight::LateUpdate() {
  Light* l = gameObject().GetComponent<Light>();
  if (!l) return;
  const ParticleSystem* ps = source.get();
  // A source that is unset or already destroyed counts as no particles, so the light goes out with
  // it.
  const size_t live = ps ? ps->particles().size() : 0;
  if (live == 0) {
    if (l->enabled()) l->SetEnabled(false);
    return;
  }
  // With intensity 2 and fullAt 40, 10 live particles give 0.5. The inner max prevents a division
  // by zero.
  l->intensity = intensity * std::min(1.0f, float(live) / float(std::max(fullAt, 1)));
  if (!l->enabled()) l->SetEnabled(true);
}

// --- ShotEffects ---

namespace {

MaterialPtr TracerMaterial() {
  // The weak pointer shares one material among live users without keeping it alive after the last
  // one; the next call then builds a new one.
  static std::weak_ptr<Material> shared;
  if (auto m = shared.lock()) return m;
  auto m = std::make_shared<Material>();
  m->name = "Tracer";
  m->unlit = true;
  m->additive = true;
  shared = m;
  return m;
}

// A rifle-size brass case, 2.2 cm long along z; shared by every casing.
MeshPtr CasingMesh() {
  static std::weak_ptr<Mesh> shared;
  if (auto m = shared.lock()) return m;
  const Color brass{0.78f, 0.58f, 0.24f, 1}, rim{0.55f, 0.38f, 0.15f, 1};
  // The cylinder's height runs along y, so 0.022 is its length, and the 90 degree turn lays it
  // along z. The rim sits at half that length, z = -0.011, on one end.
  auto m = Mesh::Combine({{Mesh::Cylinder(0.5f, 1.0f, 8), TRS(Vec3(0), Vec3(90, 0, 0), Vec3(0.009f, 0.022f, 0.009f)), brass},
                          {Mesh::Cylinder(0.5f, 1.0f, 8), TRS(Vec3(0, 0, -0.011f), Vec3(90, 0, 0), Vec3(0.011f, 0.002f, 0.011f)), rim}},
                         "Casing");
  shared = m;
  return m;
}

MaterialPtr CasingMaterial() {
  static std::weak_ptr<Material> shared;
  if (auto m = shared.lock()) return m;
  auto m = std::make_shared<Material>();
  m->name = "Casing";
  m->metallic = 0.8f;
  m->roughness = 0.3f;
  shared = m;
  return m;
}

}  // namespace

// A xorshift step: the state must never be 0, or it would stay 0 and return -1 forever. The top 24
// bits divided by 2^23 span 0 to just under 2, so 0 maps to -1 and 8388608 to 0.
float ShotEffects::Jitter() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1u << 23) - 1.0f;
}

// The returned reference holds only until the next call, since emplace_back may move the slots.
ShotEffects::Streak& ShotEffects::NextStreak() {
  Streak* slot = nullptr;
  if (streaks_.size() < size_t(kMaxTracers)) {
    slot = &streaks_.emplace_back();
  } else {
    nextStreak_ = (nextStreak_ + 1) % streaks_.size();  // the oldest
    slot = &streaks_[nextStreak_];
  }
  Streak& s = *slot;
  // A slot outlives its object, so one whose object was destroyed gets a new one here.
  if (!s.object) {
    GameObject& o = world_.CreateObject("Tracer");
    o.layer = kIgnoreRaycastLayer;
    LineRenderer* line = o.AddComponent<LineRenderer>();
    line->SetMaterial(TracerMaterial());
    line->startWidth = 0.012f;
    line->endWidth = 0.03f;
    // Position 0 is the tail, which fades to transparent; position 1 is the bright head.
    line->startColor = Color{1.0f, 0.75f, 0.35f, 0.0f};
    line->endColor = Color{1.0f, 0.9f, 0.6f, 0.9f};
    line->SetPositionCount(2);
    s.object = o.self();
  }
  return s;
}

ShotEffects::Shell& ShotEffects::NextShell() {
  Shell* slot = nullptr;
  if (shells_.size() < size_t(kMaxCasings)) {
    slot = &shells_.emplace_back();
  } else {
    nextShell_ = (nextShell_ + 1) % shells_.size();  // the oldest
    slot = &shells_[nextShell_];
  }
  Shell& s = *slot;
  if (!s.object) {
    GameObject& o = world_.CreateObject("Casing");
    o.layer = kIgnoreRaycastLayer;
    MeshRenderer* r = o.AddComponent<MeshRenderer>();
    r->mesh = CasingMesh();
    r->SetMaterial(CasingMaterial());
    r->overlay = true;
    r->castShadows = false;
    s.object = o.self();
  }
  return s;
}

void ShotEffects::Tracer(const Vec3& from, const Vec3& to) {
  const float distance = glm::length(to - from);
  // The negated test also rejects NaN. Animate divides by this distance, so no slot may go live
  // with a zero one.
  if (!(distance > 0.5f) || !std::isfinite(distance)) return;  // nothing to streak over
  Streak& s = NextStreak();
  s.from = from;
  s.to = to;
  s.length = std::min(kTracerLength, distance);
  s.travelled = std::min(1.5f, distance);  // seen the frame it is fired
  s.live = true;
  GameObject* o = s.object.get();
  if (LineRenderer* line = o->GetComponent<LineRenderer>()) {
    // Both ends are set before the object is shown, or a reused slot would flash its previous
    // line.
    line->SetPosition(0, from);
    line->SetPosition(1, from + (to - from) * (s.travelled / distance));
  }
  o->SetActive(true);
}

void ShotEffects::Casing(const Vec3& at, const Vec3& side, const Vec3& up, const Quat& facing, float scale) {
  Shell& s = NextShell();
  // Out to the side and up, a little back, never twice the same.
  s.velocity = side * (1.4f + 0.3f * Jitter()) + up * (1.3f + 0.3f * Jitter()) + glm::cross(side, up) * (0.3f * Jitter());
  s.spin = Vec3(720 + 240 * Jitter(), 360 * Jitter(), 180 * Jitter());
  s.age = 0;
  s.live = true;
  GameObject* o = s.object.get();
  o->transform().SetPosition(at);
  // The quarter turn about y lays the case, modelled along z, across the facing direction.
  o->transform().SetRotation(facing * QuatFromEuler(Vec3(0, 90, 0)));
  o->transform().SetLocalScale(Vec3(std::max(scale, 0.1f)));
  o->SetActive(true);
}

int ShotEffects::activeTracers() const {
  // The live flag stays set when an object is destroyed from outside, so the object is checked
  // too.
  return int(std::count_if(streaks_.begin(), streaks_.end(), [](const Streak& s) { return s.live && s.object; }));
}
int ShotEffects::activeCasings() const {
  return int(std::count_if(shells_.begin(), shells_.end(), [](const Shell& s) { return s.live && s.object; }));
}

void ShotEffects::Animate(float dt) {
  for (Streak& s : streaks_) {
    GameObject* o = s.object.get();
    if (!s.live || !o) continue;
    s.travelled += kTracerSpeed * dt;
    const float distance = glm::length(s.to - s.from);
    // The streak ends when its tail arrives, not its head: over 26 m with a 3.5 m streak, that is
    // at 29.5 m travelled.
    if (s.travelled - s.length >= distance) {
      s.live = false;
      o->SetActive(false);
      continue;
    }
    const Vec3 dir = (s.to - s.from) / distance;
    if (LineRenderer* line = o->GetComponent<LineRenderer>()) {
      // Until the head has gone a full streak length the tail waits at the barrel; near the end
      // the head stops at the target while the tail catches up.
      line->SetPosition(0, s.from + dir * std::clamp(s.travelled - s.length, 0.0f, distance));
      line->SetPosition(1, s.from + dir * std::min(s.travelled, distance));
    }
  }
  for (Shell& s : shells_) {
    GameObject* o = s.object.get();
    if (!s.live || !o) continue;
    s.age += dt;
    if (s.age >= kCasingLife) {
      s.live = false;
      o->SetActive(false);
      continue;
    }
    s.velocity.y -= 9.81f * dt;
    Transform& t = o->transform();
    t.SetPosition(t.position() + s.velocity * dt);
    // Multiplying on the right spins the case about its own axes.
    t.SetRotation(t.rotation() * QuatFromEuler(s.spin * dt));
  }
}

GameObject& SpawnMarker(World& world, const std::string& kind, const Vec3& pos, const Vec3& normal, float lifetime,
                        Transform* parent) {
  GameObject& o = world.CreateObject(kind, parent);
  o.transform().SetPosition(pos);
  o.transform().SetRotation(LookRotation(normal));
  ImpactEffect* e = o.AddComponent<ImpactEffect>();
  e->kind = kind;
  e->normal = normal;
  e->lifetime = lifetime;
  return o;
}

// The surface outranks the event: ("Metal", "") wins over ("Default", "Explosion") for a Metal
// explosion. The result refers into the map or to builtIn_, so it must not be kept past a change
// to effects.
const SurfaceEffect& SurfaceManager::Find(const std::string& surface, const std::string& impactEvent) const {
  for (const auto& key : {std::make_pair(surface, impactEvent), std::make_pair(surface, std::string()),
                          std::make_pair(std::string("Default"), impactEvent),
                          std::make_pair(std::string("Default"), std::string())}) {
    auto it = effects.find(key);
    if (it != effects.end()) return it->second;
  }
  return builtIn_;
}

void SurfaceManager::SpawnEffect(World& world, const RayHit& hit, const std::string& impactEvent,
                                 const AudioSource* source, bool decalsAllowed) const {
  GameObject* struck = hit.object.get();
  std::string surface = "Default";
  if (struck)
    if (SurfaceIdentifier* s = struck->GetComponentInParent<SurfaceIdentifier>()) surface = s->surface;
  const SurfaceEffect& fx = Find(surface, impactEvent);
  const Quat facing = LookRotation(hit.normal);
  if (fx.spawnSparks) {
    if (fx.sparks) world.Instantiate(fx.sparks, hit.point, facing);
    else SpawnMarker(world, "sparks", hit.point, hit.normal, 0.3f);
  }
  if (fx.spawnDecal && decalsAllowed && struck) {
    const Vec3 at = hit.point + hit.normal * 0.005f;  // just off the surface
    GameObject* d = fx.decal ? world.Instantiate(fx.decal, at, facing, &struck->transform())
                             : &SpawnMarker(world, "decal", at, hit.normal, fx.decalLifetime, &struck->transform());
    // A decal template without an ImpactEffect gets one, so that it expires and RemoveDecals can
    // find it; a template that has one keeps its own values.
    if (d && !d->GetComponent<ImpactEffect>()) {
      ImpactEffect* e = d->AddComponent<ImpactEffect>();
      e->kind = "decal";
      e->normal = hit.normal;
      e->lifetime = fx.decalLifetime;
    }
  }
  // The time scale serves as pitch, so impacts sound lower in slow motion.
  if (fx.sound) PlayClipAt(world, fx.sound, hit.point, source, world.time.timeScale);
}

void RemoveDecals(GameObject& obj) {
  for (ImpactEffect* e : obj.GetComponentsInChildren<ImpactEffect>(true))
    if (e->kind == "decal") obj.world().Destroy(e->gameObject());
}

}  // namespace ash::fps
