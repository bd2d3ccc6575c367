// Closest-hit rays into a crowd of 50 zombies built of limb colliders (layer 25) on a ground box
// (layer 9): through our physics world and straight through Bullet, same shapes, same rays.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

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

void Raycast_Ours(benchmark::State& state) {
  VirtualClock clock;
  World world(clock);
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
  const auto rays = Rays();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 511];
    if (Physics::Raycast(world, r.from, r.dir, 100.0f, kMask, hit)) {
      ++hits;
      benchmark::DoNotOptimize(hit.transform);
    }
  }
  state.counters["hit_ratio"] = double(hits) / double(std::max<size_t>(i, 1));
}
BENCHMARK(Raycast_Ours);

void Raycast_RawBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld cw(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto add = [&](std::unique_ptr<btCollisionShape> shape, const Vec3& at, int layer) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    cw.addCollisionObject(o.get(), 1 << layer, -1);
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  };
  add(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)), {0, -0.5f, 0}, kGroundLayer);
  const auto limbs = ZombieLimbs();
  for (int i = 0; i < kZombies; ++i)
    for (const Limb& l : limbs) {
      const Vec3 at = ZombiePosition(i) + l.offset;
      if (l.shape.kind == ColliderShape::Kind::Box) {
        const Vec3 h = l.shape.size * 0.5f;
        add(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)), at, kZombieLayer);
      } else {
        add(std::make_unique<btCapsuleShape>(l.shape.radius, l.shape.height - 2 * l.shape.radius), at, kZombieLayer);
      }
    }
  cw.updateAabbs();
  const auto rays = Rays();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 511];
    const btVector3 from(r.from.x, r.from.y, r.from.z);
    const Vec3 end = r.from + r.dir * 100.0f;
    const btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = kMask;
    cw.rayTest(from, to, cb);
    if (cb.hasHit()) {
      ++hits;
      benchmark::DoNotOptimize(cb.m_collisionObject);
      benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
  }
  for (auto& o : objects) cw.removeCollisionObject(o.get());
  state.counters["hit_ratio"] = double(hits) / double(std::max<size_t>(i, 1));
}
BENCHMARK(Raycast_RawBullet);

}  // namespace
