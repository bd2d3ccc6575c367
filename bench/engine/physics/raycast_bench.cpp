// Closest-hit rays into a crowd of 50 zombies built of limb colliders (layer 25) on a ground box
// (layer 9): through our physics world and straight through Bullet, same shapes (and margins),
// same rays, timed on the rays both answer alike (see AgreeingRays).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using namespace ash;

constexpr int kZombies = 50;
constexpr int kZombieLayer = 25;
constexpr int kGroundLayer = 9;
constexpr int kMask = (1 << kZombieLayer) | (1 << kGroundLayer);
constexpr unsigned kOurRayFlags = 20;

struct Limb {
  ColliderShape shape;
  Vec3 offset;  // from the zombie's feet
};

// Head, torso, two arms, two legs.
std::vector<Limb> ZombieLimbs() {
  auto box = [](Vec3 size) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
  };
  auto capsule = [](float r, float h) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = r;
    s.height = h;
    return s;
  };
  return {{box({0.25f, 0.25f, 0.25f}), {0, 1.7f, 0}}, {box({0.45f, 0.6f, 0.25f}), {0, 1.2f, 0}},
          {capsule(0.06f, 0.6f), {-0.3f, 1.2f, 0}},   {capsule(0.06f, 0.6f), {0.3f, 1.2f, 0}},
          {capsule(0.08f, 0.85f), {-0.12f, 0.45f, 0}}, {capsule(0.08f, 0.85f), {0.12f, 0.45f, 0}}};
}

Vec3 ZombiePosition(int i) { return Vec3(-9.0f + 2.0f * float(i % 10), 0, 5.0f + 2.5f * float(i / 10)); }

struct Ray {
  Vec3 from, dir;
};

// From the player's eye towards random points over the crowd; some hit limbs, some the ground.
std::vector<Ray> Rays() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-10, 10), y(0.0f, 2.0f), z(5, 17);
  std::vector<Ray> rays;
  const Vec3 eye(0, 1.6f, -10);
  for (int i = 0; i < 512; ++i) rays.push_back({eye, glm::normalize(Vec3(x(rng), y(rng), z(rng)) - eye)});
  return rays;
}

// Our world: limbs as colliders under each zombie's root object.
struct OursScene {
  VirtualClock clock;
  World world{clock};
  OursScene() {
    GameObject& ground = world.CreateObject("ground");
    ground.layer = kGroundLayer;
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>()->size = Vec3(100, 1, 100);
    const auto limbs = ZombieLimbs();
    for (int i = 0; i < kZombies; ++i) {
      GameObject& root = world.CreateObject("zombie");
      root.transform().SetPosition(ZombiePosition(i));
      for (const Limb& l : limbs) {
        GameObject& part = world.CreateObject("limb", &root.transform());
        part.layer = kZombieLayer;
        part.transform().SetLocalPosition(l.offset);
        if (l.shape.kind == ColliderShape::Kind::Box) {
          part.AddComponent<BoxCollider>()->size = l.shape.size;
        } else {
          auto* c = part.AddComponent<CapsuleCollider>();
          c->radius = l.shape.radius;
          c->height = l.shape.height;
        }
      }
    }
  }
  // The hit's distance, or a negative value for a miss.
  float Cast(const Ray& r) {
    RaycastHit hit;
    return Physics::Raycast(world, r.from, r.dir, 100.0f, kMask, hit) ? hit.distance : -1.0f;
  }
};

// Bullet alone: the same shapes (with our margins) in a collision world of its own, rays cast
// with Bullet's default ray test (the one ours uses too).
struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld cw{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  RawScene() {
    auto add = [&](std::unique_ptr<btCollisionShape> shape, const Vec3& at, int layer) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape.get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      cw.addCollisionObject(o.get(), 1 << layer, -1);
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(o));
    };
    auto box = [](const Vec3& size) {
      const Vec3 h = size * 0.5f;
      auto b = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
      b->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));  // as our colliders set it
      return b;
    };
    add(box({100, 1, 100}), {0, -0.5f, 0}, kGroundLayer);
    const auto limbs = ZombieLimbs();
    for (int i = 0; i < kZombies; ++i)
      for (const Limb& l : limbs) {
        const Vec3 at = ZombiePosition(i) + l.offset;
        if (l.shape.kind == ColliderShape::Kind::Box) add(box(l.shape.size), at, kZombieLayer);
        else add(std::make_unique<btCapsuleShape>(l.shape.radius, l.shape.height - 2 * l.shape.radius), at, kZombieLayer);
      }
    cw.updateAabbs();
  }
  ~RawScene() {
    for (auto& o : objects) cw.removeCollisionObject(o.get());
  }
  float Cast(const Ray& r) {
    const btVector3 from(r.from.x, r.from.y, r.from.z);
    const Vec3 end = r.from + r.dir * 100.0f;
    const btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = kMask;
    cw.rayTest(from, to, cb);
    benchmark::DoNotOptimize(cb.m_collisionObject);
    return cb.hasHit() ? float(cb.m_closestHitFraction) * 100.0f : -1.0f;
  }
};

// The rays that give the same answer in both (hit or miss alike, hit distances within 1 mm): the
// two benchmarks time these, so both do the same work. The convex ray test is iterative, and a
// ray that grazes a rounded box corner can come out either way in two worlds that hold the same
// shapes (about 20 of the 512 here), so those are left out of both.
const std::vector<Ray>& AgreeingRays() {
  static const std::vector<Ray> agreeing = [] {
    OursScene ours;
    RawScene raw;
    std::vector<Ray> same;
    for (const Ray& r : Rays()) {
      const float da = ours.Cast(r), db = raw.Cast(r);
      if ((da < 0) == (db < 0) && (da < 0 || std::abs(da - db) < 1e-3f)) same.push_back(r);
    }
    return same;
  }();
  return agreeing;
}

template <class Scene>
void TimeRays(benchmark::State& state, Scene& scene) {
  const auto& rays = AgreeingRays();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    if (scene.Cast(rays[i]) >= 0) ++hits;
    if (++i == rays.size()) i = 0;
  }
  state.counters["rays"] = double(rays.size());
  state.counters["hit_ratio"] = double(hits) / double(std::max<int64_t>(state.iterations(), 1));
}

void Raycast_Ours(benchmark::State& state) {
  OursScene scene;
  TimeRays(state, scene);
}
BENCHMARK(Raycast_Ours);

void Raycast_RawBullet(benchmark::State& state) {
  RawScene scene;
  TimeRays(state, scene);
}
BENCHMARK(Raycast_RawBullet);

}  // namespace
