#include "game/zombies/Gore.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.h"
#include "engine/render/effects.h"
#include "engine/render/particles.h"
#include "engine/render/quality.h"
#include "kits/fps/kit.h"

using ash::Color;
using ash::GameObject;
using ash::Mat4;
using ash::Quat;
using ash::Transform;
using ash::Vec3;

namespace gore {

namespace {

// What ground and wall look-ups may land on: the static world, never a zombie or the player
// (the debris layer is invisible to every query anyway).
constexpr int kWorldMask = ~((1 << ash::fps::kEnemyLayer) | (1 << ash::Layers::kIgnoreRaycast));
constexpr float kGroundReach = 4.0f;  // metres below a hit a stain may land

// The shared looks, made once per process.
const ash::MeshPtr& StumpMesh() {
  // A flattened ball of raw flesh with a pale bone end in its middle, about 1 m across at
  // scale 1; its flat side faces +y (away from the body).
  static const ash::MeshPtr mesh = [] {
    std::vector<ash::Mesh::Part> parts;
    parts.push_back({ash::Mesh::Sphere(0.5f, 12), ash::TRS(Vec3(0), Vec3(0), Vec3(1, 0.55f, 1)),
                     Color{0.48f, 0.03f, 0.03f, 1}, ash::Surface::Skin});
    parts.push_back({ash::Mesh::Sphere(0.5f, 10), ash::TRS(Vec3(0, 0.12f, 0), Vec3(0), Vec3(0.7f, 0.35f, 0.7f)),
                     Color{0.30f, 0.0f, 0.01f, 1}, ash::Surface::None});
    parts.push_back({ash::Mesh::Cylinder(0.12f, 0.3f, 8), ash::TRS(Vec3(0, 0.15f, 0)),
                     Color{0.86f, 0.80f, 0.68f, 1}, ash::Surface::None});
    return ash::Mesh::Combine(parts, "gore stump");
  }();
  return mesh;
}

const ash::MaterialPtr& StumpMaterial() {
  static const ash::MaterialPtr m = [] {
    auto mat = std::make_shared<ash::Material>();
    mat->name = "gore wound";
    mat->roughness = 0.25f;  // wet
    return mat;
  }();
  return m;
}

// A flat, ragged blob of blood 1 m across in the xz plane facing +y; `variant` 0..2.
ash::MeshPtr MakePoolMesh(int variant) {
  auto m = std::make_shared<ash::Mesh>();
  m->name = "gore pool";
  constexpr int kRim = 24;
  uint32_t h = 0x2545f491u * uint32_t(variant + 1);
  auto noise = [&h] {
    h ^= h << 13, h ^= h >> 17, h ^= h << 5;
    return float(h >> 8) / float(1u << 24);
  };
  ash::MeshVertex centre;
  centre.position = Vec3(0);
  centre.uv = ash::Vec2(0.5f);
  m->vertices.push_back(centre);
  for (int i = 0; i < kRim; ++i) {
    const float a = float(i) / float(kRim) * 6.2831853f;
    const float r = 0.5f * (0.72f + 0.28f * noise());
    ash::MeshVertex v;
    v.position = Vec3(std::cos(a) * r, 0, std::sin(a) * r);
    v.uv = ash::Vec2(0.5f + v.position.x, 0.5f + v.position.z);
    m->vertices.push_back(v);
  }
  for (uint32_t i = 0; i < uint32_t(kRim); ++i) {
    const uint32_t a = 1 + i, b = 1 + (i + 1) % uint32_t(kRim);
    m->indices.insert(m->indices.end(), {0u, b, a});  // clockwise seen from above
  }
  m->RecalculateBounds();
  return m;
}

const ash::MeshPtr& PoolMesh(int variant) {
  static const ash::MeshPtr meshes[3] = {MakePoolMesh(0), MakePoolMesh(1), MakePoolMesh(2)};
  return meshes[std::clamp(variant, 0, 2)];
}

const ash::MaterialPtr& PoolMaterial() {
  static const ash::MaterialPtr m = [] {
    auto mat = std::make_shared<ash::Material>();
    mat->name = "gore pool";
    mat->color = Color{0.26f, 0.0f, 0.01f, 0.92f};
    mat->transparent = true;
    mat->roughness = 0.15f;  // a wet sheen
    return mat;
  }();
  return m;
}

// Where a body bleeds from for blasts: its "Torso" (the model's body hits), else a metre up.
Vec3 BodyCentre(const GameObject& root) {
  if (const Transform* t = root.transform().FindDeep("Torso")) return t->position();
  return root.transform().position() + Vec3(0, 1, 0);
}

Vec3 Normalised(const Vec3& v, const Vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-5f && std::isfinite(len) ? v / len : fallback;
}

// The way the shot travelled at `point`: a bullet's own heading, else from who or what dealt it.
Vec3 ShotDirection(const ash::fps::DamageInfo& info, const Vec3& point) {
  if (info.type == ash::fps::DamageType::Bullet)
    if (const Transform* s = info.Source()) return Normalised(s->forward(), Vec3(0, 0, 1));
  if (const Transform* o = info.Originator()) return Normalised(point - o->position(), Vec3(0, 0, 1));
  if (const Transform* s = info.Source()) return Normalised(point - s->position(), Vec3(0, 0, 1));
  return Vec3(0, 0, 1);
}

// A short red cloud at the wound: reads as a hit from afar, where the droplets are a few pixels
// and the crosshair covers the wound. Scaled with the distance from the main camera (0.6 times
// within 3.6 m, up to 2.5 times beyond 15 m), so that it shows around the crosshair far off
// without hiding a zombie close by.
void Mist(ash::World& world, const Vec3& point, const Vec3& dir, float strength) {
  float reach = 1;
  if (const ash::Camera* cam = ash::Camera::main(world))
    reach = std::clamp(glm::distance(cam->transform().position(), point) / 6.0f, 0.6f, 2.5f);
  GameObject& o = world.CreateObject("BloodMist");
  o.transform().SetPosition(point - dir * 0.12f);  // just out of the wound, not inside the body
  o.transform().LookAt(point - dir);
  auto* ps = o.AddComponent<ash::ParticleSystem>();
  ps->main.loop = false;
  ps->main.duration = 0.1f;
  ps->main.startLifetime = {0.35f, 0.6f};
  ps->main.startSpeed = {0.3f * reach, 0.9f * reach};
  const float s = std::sqrt(std::max(strength, 0.1f)) * reach;
  ps->main.startSize = {0.25f * s, 0.42f * s};
  ps->main.startColor = {0.5f, 0.01f, 0.01f, 0.8f};
  ps->endColor = {0.28f, 0.0f, 0.0f, 0};
  ps->endSizeFactor = 1.8f;
  ps->main.gravityModifier = 0.15f;
  ps->drag = 1.5f;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {{0, int(5 + 4 * strength)}};
  ps->main.maxParticles = 16;
  ps->shape = {ash::ParticleSystem::ShapeModule::Kind::Cone, 50, 0.08f};
  world.Destroy(o, ps->main.duration + ps->main.startLifetime.max + 0.1f);
}

// Every mesh renderer at or below `t`, switched off or not.
void CollectRenderers(const Transform& t, std::vector<ash::MeshRenderer*>& out) {
  for (ash::MeshRenderer* r : t.gameObject().GetComponents<ash::MeshRenderer>())
    if (r->mesh) out.push_back(r);
  for (const Transform* c : t.children()) CollectRenderers(*c, out);
}

// The box around `part`'s meshes in its own space; false when it has none.
bool LocalBounds(const GameObject& part, ash::Bounds& out) {
  std::vector<ash::MeshRenderer*> renderers;
  CollectRenderers(part.transform(), renderers);
  const Mat4 toLocal = part.transform().worldToLocal();
  bool any = false;
  for (ash::MeshRenderer* r : renderers) {
    const ash::Bounds b = r->mesh->bounds().Transformed(toLocal * r->transform().localToWorld());
    if (!any) out = b;
    else {
      out.Encapsulate(b.min);
      out.Encapsulate(b.max);
    }
    any = true;
  }
  return any;
}

// Position, rotation and scale of a world matrix without shear.
void Decompose(const Mat4& m, Vec3& pos, Quat& rot, Vec3& scale) {
  pos = Vec3(m[3]);
  scale = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
  glm::mat3 basis(Vec3(m[0]) / std::max(scale.x, 1e-6f), Vec3(m[1]) / std::max(scale.y, 1e-6f),
                  Vec3(m[2]) / std::max(scale.z, 1e-6f));
  rot = glm::normalize(glm::quat_cast(basis));
}

// The rotation that turns +y onto the unit vector `n`.
Quat UpTo(const Vec3& n) {
  const Vec3 up(0, 1, 0);
  const float c = glm::dot(up, n);
  if (c > 0.9999f) return Quat(1, 0, 0, 0);
  if (c < -0.9999f) return glm::angleAxis(3.14159265f, Vec3(1, 0, 0));
  return glm::normalize(glm::angleAxis(std::acos(std::clamp(c, -1.0f, 1.0f)), glm::normalize(glm::cross(up, n))));
}

}  // namespace

// --- the damage path: records only ---

void Hit(ash::fps::DamageHandler& victim, const ash::fps::DamageInfo& info, bool head) {
  if (!victim.isActiveAndEnabled() || victim.time().headless) return;  // blood nobody sees
  GameObject& o = victim.gameObject();
  ash::World& world = victim.world();
  GoreDirector& d = GoreDirector::For(world);
  const bool blast = !info.hitObject;
  if (blast && !d.AllowBlastBlood(o)) return;
  const Vec3 point = blast ? BodyCentre(o) : info.hitPoint;
  const Vec3 dir = ShotDirection(info, point);
  // Body 1, head 2.5 (the engine's scale); a grenade's blast bleeds by its damage, a flame lick little.
  const float strength = head ? 2.5f : blast ? std::clamp(info.damage / 6.0f, 0.5f, 2.0f) : 1.0f;
  if (blast) ash::BloodFx::Burst(world, point, Vec3(0), strength);
  else ash::BloodFx::Burst(world, point, -dir, strength);        // spray back at the shooter
  if (head) ash::BloodFx::Burst(world, point, dir, 1.2f);         // and out of the back of the head
  Mist(world, point, dir, strength);
  d.QueueSplash(point, dir, strength);
}

void Sever(GameObject& part, const ash::fps::DamageInfo& info) {
  if (part.world().time.headless) {  // no flying copy nobody sees: it would only cost physics steps
    AddStump(part);
    return;
  }
  std::vector<ash::MeshRenderer*> renderers;
  CollectRenderers(part.transform(), renderers);
  if (renderers.empty()) return;
  std::vector<GoreDirector::Piece> pieces;
  // The part itself is already switched off; what was switched off inside it stays off on the copy.
  auto shown = [&part](const ash::MeshRenderer& r) {
    if (!r.enabled()) return false;
    for (const Transform* t = &r.transform(); t && t != &part.transform(); t = t->parent())
      if (!t->gameObject().activeSelf()) return false;
    return true;
  };
  for (ash::MeshRenderer* r : renderers) {
    if (!shown(*r)) continue;
    pieces.push_back({r->mesh, r->sharedMaterial, std::max(r->variation, 0.0f), r->castShadows,
                      r->transform().localToWorld()});
  }
  GoreDirector::For(part.world()).QueueSever(std::move(pieces), part.transform().rotation(),
                                              ShotDirection(info, part.transform().position()),
                                              part.tag == "ZombieHead");
  AddStump(part);
}

void AddStump(GameObject& part) {
  Transform* parent = part.transform().parent();
  if (!parent) return;
  const std::string name = "Stump_" + part.name;
  if (parent->Find(name)) return;
  ash::Bounds b;
  if (!LocalBounds(part, b)) return;
  // The joint, in the part's space: its pivot when that sits on the end of its meshes (arms and
  // legs hang from it); otherwise (a head, pivoted in its middle) where a line from the pivot
  // towards the parent's origin leaves the meshes.
  const Vec3 e = glm::max(b.extents(), Vec3(1e-3f));
  const Vec3 c = b.center();
  Vec3 joint(0);
  Vec3 outward;  // from the joint into where the part was
  const Vec3 rel = (joint - c) / e;  // the pivot in units of the half extents, [-1, 1] inside
  const float deepest = std::max({std::abs(rel.x), std::abs(rel.y), std::abs(rel.z)});
  if (deepest >= 0.7f) {
    joint = glm::clamp(joint, b.min, b.max);
    outward = Normalised(c - joint, Vec3(0, -1, 0));
  } else {
    const Vec3 toParent = Normalised(part.transform().InverseTransformPoint(parent->position()), Vec3(0, -1, 0));
    float exit = 1e6f;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(toParent[i]) < 1e-5f) continue;
      const float face = toParent[i] > 0 ? b.max[i] : b.min[i];
      exit = std::min(exit, face / toParent[i]);
    }
    joint = toParent * std::clamp(exit, 0.0f, glm::length(b.max - b.min));
    outward = -toParent;
  }
  // Thickness: the part's smaller cross-section, in metres.
  const Vec3 lossy = part.transform().lossyScale();
  const Vec3 sizeWorld = (b.max - b.min) * glm::abs(lossy);
  float thickness = std::min({sizeWorld.x, sizeWorld.y, sizeWorld.z});
  if (deepest < 0.7f) thickness *= 0.6f;  // a neck is thinner than the head
  thickness = std::clamp(thickness, 0.05f, 1.5f);

  const Vec3 jointWorld = part.transform().TransformPoint(joint);
  const Vec3 outWorld = Normalised(part.transform().rotation() * outward, Vec3(0, -1, 0));
  GameObject& stump = part.world().CreateObject(name, parent);
  const Vec3 parentScale = glm::max(glm::abs(parent->lossyScale()), Vec3(1e-4f));
  stump.transform().SetLocalPosition(parent->InverseTransformPoint(jointWorld));
  stump.transform().SetLocalRotation(glm::normalize(glm::inverse(parent->rotation()) * UpTo(outWorld)));
  stump.transform().SetLocalScale(Vec3(thickness * 1.1f, thickness * 0.8f, thickness * 1.1f) / parentScale);
  auto* r = stump.AddComponent<ash::MeshRenderer>();
  r->mesh = StumpMesh();
  r->SetMaterial(StumpMaterial());
  r->variation = 0;
}

void Pool(ash::World& world, GameObject* corpse, const Vec3& where, float size) {
  if (world.time.headless) return;  // a pool nobody sees
  GoreDirector::For(world).QueuePool(corpse, where, size);
}

float PoolSizeFor(const GameObject& zombieRoot, float sizeAtScaleOne) {
  const Transform* body = zombieRoot.transform().Find("Body");
  const float scale = body ? std::abs(body->localScale().x) : 1.0f;
  return sizeAtScaleOne * std::clamp(scale, 0.3f, 4.0f);
}

// --- the director ---

GoreDirector& GoreDirector::For(ash::World& world) {
  // One per scene: the cached one while it is alive and of this world, else the scene's, else a new one.
  static ash::Ref<GoreDirector> cached;
  if (GoreDirector* d = cached.get(); d && &d->world() == &world && !d->gameObject().destroyed()) return *d;
  GoreDirector* d = world.FindObjectOfType<GoreDirector>(true);
  if (!d) d = world.CreateObject("Gore").AddComponent<GoreDirector>();
  cached = d->self<GoreDirector>();
  return *d;
}

float GoreDirector::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1u << 24);
}

void GoreDirector::QueueSplash(const Vec3& point, const Vec3& shotDir, float strength) {
  if (splashes_.size() < 64) splashes_.push_back({point, shotDir, strength});
}

void GoreDirector::QueueSever(std::vector<Piece> pieces, const Quat& rotation, const Vec3& shotDir, bool head) {
  if (pieces.empty() || severs_.size() >= size_t(kMaxDebris)) return;
  severs_.push_back({std::move(pieces), rotation, shotDir, head});
}

void GoreDirector::QueuePool(GameObject* corpse, const Vec3& where, float size) {
  if (poolRequests_.size() >= size_t(kMaxPools)) return;
  poolRequests_.push_back({corpse ? corpse->self() : ash::Ref<GameObject>(), where, size});
}

bool GoreDirector::AllowBlastBlood(GameObject& victim) {
  const float now = time().time;
  std::erase_if(blasts_, [&](const BlastNote& n) { return !n.victim || now - n.time >= kBlastBloodInterval; });
  for (const BlastNote& n : blasts_)
    if (n.victim.get() == &victim) return false;
  blasts_.push_back({victim.self(), now});
  return true;
}

int GoreDirector::DebrisCap() {
  return ash::RenderQuality::level() <= 1 ? kMaxDebris / 2 : kMaxDebris;
}

int GoreDirector::activeDebris() const {
  return int(std::count_if(debris_.begin(), debris_.end(), [](const Debris& d) { return d.root && d.root->activeSelf(); }));
}

int GoreDirector::activePools() const {
  return int(std::count_if(pools_.begin(), pools_.end(), [](const BloodPool& p) { return p.object && p.object->activeSelf(); }));
}

float GoreDirector::PoolGrowth(float age) {
  const float t = std::clamp(age / kPoolGrowSeconds, 0.0f, 1.0f);
  return 0.25f + 0.75f * (1 - (1 - t) * (1 - t));  // spreads fast, then slows
}

float GoreDirector::PoolOpacity(float age) {
  if (age < 0 || age >= kPoolSeconds) return 0;
  return std::min(1.0f, (kPoolSeconds - age) / kPoolFadeSeconds);
}

void GoreDirector::LateUpdate() {
  if (!layersSet_) {
    // Debris lands on the world and passes through zombies (the player's layer is the engine's default).
    world().GetOrAddSystem<ash::PhysicsWorld>().IgnoreLayerCollision(ash::Layers::kDebris, ash::fps::kEnemyLayer);
    layersSet_ = true;
  }
  const float now = time().time;
  for (const Splash& s : splashes_) DoSplash(s);
  splashes_.clear();
  for (Sever& s : severs_) DoSever(s);
  severs_.clear();
  for (const PoolRequest& p : poolRequests_) DoPool(p);
  poolRequests_.clear();
  AdvanceDebris(now, time().deltaTime);
  AdvancePools(now);
}

void GoreDirector::DoSplash(const Splash& s) {
  ash::World& w = world();
  ash::RaycastHit hit;
  // On the ground a little ahead of the wound (the blood flies on with the shot).
  const Vec3 ahead = s.point + Vec3(s.dir.x, 0, s.dir.z) * RandomRange(0.2f, 0.7f) +
                     Vec3(RandomRange(-0.2f, 0.2f), 0, RandomRange(-0.2f, 0.2f));
  if (ash::Physics::Raycast(w, ahead + Vec3(0, 0.3f, 0), Vec3(0, -1, 0), kGroundReach, kWorldMask, hit))
    ash::BloodFx::Stain(w, hit.point, hit.normal, s.strength);
  // On a wall behind the zombie, when one is within reach of the shot's line.
  if (ash::Physics::Raycast(w, s.point, s.dir, kWallReach, kWorldMask, hit) && std::abs(hit.normal.y) < 0.6f)
    ash::BloodFx::Stain(w, hit.point, hit.normal, s.strength * 0.8f);
}

GoreDirector::Debris& GoreDirector::FreeDebris() {
  std::erase_if(debris_, [](const Debris& d) { return !d.root; });
  // At the cap (which the quality level may have lowered), the oldest flying parts go.
  while (activeDebris() >= DebrisCap()) {
    Debris* oldest = nullptr;
    for (Debris& d : debris_)
      if (d.root->activeSelf() && (!oldest || d.born < oldest->born)) oldest = &d;
    oldest->root->SetActive(false);
  }
  for (Debris& d : debris_)
    if (!d.root->activeSelf()) return d;
  Debris d;
  GameObject& root = world().CreateObject("GoreDebris", &transform());
  root.layer = ash::Layers::kDebris;
  root.SetActive(false);
  d.body = root.AddComponent<ash::Rigidbody>()->self<ash::Rigidbody>();
  d.box = root.AddComponent<ash::BoxCollider>()->self<ash::BoxCollider>();
  d.root = root.self();
  debris_.push_back(std::move(d));
  return debris_.back();
}

void GoreDirector::DoSever(Sever& s) {
  Debris& d = FreeDebris();
  GameObject& root = *d.root;
  // The copy's pivot is the middle of its meshes, turned as the part was.
  ash::Bounds span;
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    const ash::Bounds b = s.pieces[i].mesh->bounds().Transformed(s.pieces[i].world);
    if (i == 0) span = b;
    else {
      span.Encapsulate(b.min);
      span.Encapsulate(b.max);
    }
  }
  const Vec3 centre = span.center();
  root.transform().SetPosition(centre);
  root.transform().SetRotation(s.rotation);
  root.transform().SetLocalScale(Vec3(1));
  const Mat4 toRoot = glm::inverse(ash::TRS(centre) * glm::mat4_cast(s.rotation));

  ash::Bounds local;
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    const Piece& p = s.pieces[i];
    if (i >= d.pieces.size() || !d.pieces[i]) {
      GameObject& o = world().CreateObject("Piece", &root.transform());
      o.layer = ash::Layers::kDebris;
      if (i >= d.pieces.size()) d.pieces.push_back({});
      d.pieces[i] = o.AddComponent<ash::MeshRenderer>()->self<ash::MeshRenderer>();
    }
    ash::MeshRenderer& r = *d.pieces[i];
    const Mat4 m = toRoot * p.world;
    Vec3 pos, scale;
    Quat rot;
    Decompose(m, pos, rot, scale);
    r.transform().SetLocalPose(pos, rot, scale);
    r.mesh = p.mesh;
    r.SetMaterial(p.material);
    r.variation = p.variation;
    r.castShadows = p.castShadows;
    r.gameObject().SetActive(true);
    const ash::Bounds b = p.mesh->bounds().Transformed(m);
    if (i == 0) local = b;
    else {
      local.Encapsulate(b.min);
      local.Encapsulate(b.max);
    }
  }
  for (size_t i = s.pieces.size(); i < d.pieces.size(); ++i)
    if (d.pieces[i]) d.pieces[i]->gameObject().SetActive(false);

  const Vec3 size = glm::max(local.max - local.min, Vec3(0.04f));
  d.box->size = size;
  d.box->center = local.center();
  ash::Rigidbody& rb = *d.body;
  rb.isKinematic = false;
  rb.mass = std::clamp(size.x * size.y * size.z * 900.0f, 0.5f, 12.0f);  // kg, about flesh
  rb.drag = 0.05f;
  rb.angularDrag = 0.35f;
  // Away from the shot and up (a head pops higher), with a tumble.
  const Vec3 flat = Normalised(Vec3(s.dir.x, 0, s.dir.z), Vec3(0, 0, 1));
  const float lift = s.head ? RandomRange(3.5f, 4.5f) : RandomRange(2.0f, 3.2f);
  rb.velocity = flat * RandomRange(1.8f, 3.2f) + Vec3(0, lift, 0) +
                Vec3(RandomRange(-0.8f, 0.8f), 0, RandomRange(-0.8f, 0.8f));
  rb.angularVelocity = Vec3(RandomRange(-8, 8), RandomRange(-8, 8), RandomRange(-8, 8));
  d.born = time().time;
  d.sinking = false;
  root.SetActive(true);
}

void GoreDirector::AdvanceDebris(float now, float dt) {
  for (Debris& d : debris_) {
    if (!d.root || !d.root->activeSelf()) continue;
    const float age = now - d.born;
    if (age >= kDebrisSeconds + kSinkSeconds) {
      d.root->SetActive(false);
      continue;
    }
    if (age < kDebrisSeconds) continue;
    // Sinks into the ground, no longer simulated.
    if (!d.sinking) {
      d.body->isKinematic = true;
      d.sinking = true;
    }
    const float depth = d.box ? glm::length(d.box->size) : 0.5f;
    d.root->transform().Translate(Vec3(0, -depth / kSinkSeconds * dt, 0));
  }
}

GoreDirector::BloodPool& GoreDirector::FreePool() {
  for (BloodPool& p : pools_)
    if (p.object && !p.object->activeSelf()) return p;
  std::erase_if(pools_, [](const BloodPool& p) { return !p.object; });
  if (int(pools_.size()) < kMaxPools) {
    BloodPool p;
    GameObject& o = world().CreateObject("BloodPool", &transform());
    o.SetActive(false);
    auto* r = o.AddComponent<ash::MeshRenderer>();
    r->SetMaterial(PoolMaterial());
    r->material();  // its own copy: each pool fades on its own
    r->castShadows = false;
    r->variation = 0;
    p.object = o.self();
    p.renderer = r->self<ash::MeshRenderer>();
    pools_.push_back(std::move(p));
    return pools_.back();
  }
  BloodPool* oldest = &pools_.front();
  for (BloodPool& p : pools_)
    if (p.born < oldest->born) oldest = &p;
  return *oldest;
}

void GoreDirector::DoPool(const PoolRequest& req) {
  Vec3 at = req.where;
  if (GameObject* c = req.corpse.get()) at = BodyCentre(*c);
  ash::RaycastHit hit;
  if (!ash::Physics::Raycast(world(), at + Vec3(0, 0.6f, 0), Vec3(0, -1, 0), kGroundReach, kWorldMask, hit)) return;
  BloodPool& p = FreePool();
  GameObject& o = *p.object;
  p.born = time().time;
  p.size = std::clamp(req.size, 0.2f, 6.0f);
  const Vec3 n = Normalised(hit.normal, Vec3(0, 1, 0));
  o.transform().SetPosition(hit.point + n * 0.012f);
  o.transform().SetRotation(glm::normalize(UpTo(n) * glm::angleAxis(RandomRange(0, 6.2831853f), Vec3(0, 1, 0))));
  p.renderer->mesh = PoolMesh(int(Random01() * 3));
  o.transform().SetLocalScale(Vec3(p.size * PoolGrowth(0)));
  o.SetActive(true);
}

void GoreDirector::AdvancePools(float now) {
  const float baseAlpha = PoolMaterial()->color.a;
  for (BloodPool& p : pools_) {
    if (!p.object || !p.object->activeSelf()) continue;
    const float age = now - p.born;
    const float alpha = PoolOpacity(age);
    if (alpha <= 0) {
      p.object->SetActive(false);
      continue;
    }
    if (age <= kPoolGrowSeconds + 0.1f) p.object->transform().SetLocalScale(Vec3(p.size * PoolGrowth(age)));
    p.renderer->material().color.a = baseAlpha * alpha;
  }
}

}  // namespace gore
