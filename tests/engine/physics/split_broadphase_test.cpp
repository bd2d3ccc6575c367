// The two-tree broadphase on its own: pairs only where a dynamic body takes part, removal when
// volumes part, and rays and box tests that see both trees.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/split_broadphase.h"

namespace {

struct Fixture {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  ash::SplitBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  ~Fixture() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  btCollisionObject& Static(const btVector3& at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&box);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
    return *objects.back();
  }
  btCollisionObject& Dynamic(const btVector3& at) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box);
    auto o = std::make_unique<btRigidBody>(info);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
    return *objects.back();
  }
  void MoveTo(btCollisionObject& o, const btVector3& at) {
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.updateSingleAabb(&o);
  }
  int pairs() { return broadphase.getOverlappingPairCache()->getNumOverlappingPairs(); }
};

TEST(SplitBroadphase, PairsOnlyWithADynamicObjectAndDroppedWhenApart) {
  Fixture f;
  // A crowd of overlapping static colliders that keep moving through each other: no pairs.
  std::vector<btCollisionObject*> crowd;
  for (int i = 0; i < 12; ++i) crowd.push_back(&f.Static(btVector3(0.3f * float(i), 0, 0)));
  for (int step = 0; step < 5; ++step)
    for (int i = 0; i < 12; ++i) f.MoveTo(*crowd[size_t(i)], btVector3(0.3f * float(i) + 0.4f * float(step), 0, 0));
  f.broadphase.calculateOverlappingPairs(&f.dispatcher);
  EXPECT_EQ(f.pairs(), 0);
  EXPECT_EQ(f.broadphase.passiveCount(), 12);
  EXPECT_EQ(f.broadphase.activeCount(), 0);

  // A dynamic object among them pairs with each one it overlaps, once.
  btCollisionObject& body = f.Dynamic(btVector3(2.0f, 0, 0));
  EXPECT_EQ(f.broadphase.activeCount(), 1);
  f.MoveTo(body, btVector3(2.01f, 0, 0));  // its volume now carries the margin
  const int near = f.pairs();
  EXPECT_GE(near, 3);
  EXPECT_LE(near, 12);
  f.MoveTo(body, btVector3(2.02f, 0, 0));  // a small move within the margin changes nothing
  EXPECT_EQ(f.pairs(), near);

  // A static one moved onto a second, resting body pairs with it too.
  btCollisionObject& resting = f.Dynamic(btVector3(0, 0, 10));
  const int before = f.pairs();
  f.MoveTo(*crowd[0], btVector3(0, 0, 10.5f));
  EXPECT_EQ(f.pairs(), before + 1);

  // Apart again: the pairs go at the next pass; destroying a proxy takes its pairs with it.
  f.MoveTo(body, btVector3(0, 50, 0));
  f.broadphase.calculateOverlappingPairs(&f.dispatcher);
  EXPECT_EQ(f.pairs(), 1);
  f.world.removeCollisionObject(&resting);
  EXPECT_EQ(f.pairs(), 0);
  f.objects.erase(std::find_if(f.objects.begin(), f.objects.end(), [&](auto& o) { return o.get() == &resting; }));
}

TEST(SplitBroadphase, RaysAndBoxTestsSeeBothTrees) {
  Fixture f;
  f.Static(btVector3(0, 0, 5));
  f.Dynamic(btVector3(0, 0, 10));
  btCollisionWorld::AllHitsRayResultCallback ray(btVector3(0, 0, 0), btVector3(0, 0, 20));
  f.world.rayTest(btVector3(0, 0, 0), btVector3(0, 0, 20), ray);
  EXPECT_EQ(ray.m_collisionObjects.size(), 2);

  struct Count : btBroadphaseAabbCallback {
    int n = 0;
    bool process(const btBroadphaseProxy*) override { return ++n, true; }
  } count;
  f.broadphase.aabbTest(btVector3(-1, -1, 4), btVector3(1, 1, 11), count);
  EXPECT_EQ(count.n, 2);
  count.n = 0;
  f.broadphase.aabbTest(btVector3(-1, -1, 6), btVector3(1, 1, 8), count);
  EXPECT_EQ(count.n, 0);

  btVector3 lo, hi;
  f.broadphase.getBroadphaseAabb(lo, hi);
  EXPECT_LE(lo.z(), 4.5f);
  EXPECT_GE(hi.z(), 10.5f);
}

}  // namespace
