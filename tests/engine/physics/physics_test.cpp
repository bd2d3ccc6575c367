// Rays by layer mask, trigger reports per physics step, rigid bodies and their removal.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/physics/physics_world.h"

using namespace ash;

namespace {

constexpr int kGround = 9;
constexpr int kZombie = 25;

// Counts the contact callbacks its object receives, per other collider's object name.
class ContactProbe : public Component {
 public:
  std::map<std::string, int> stays, enters, collidedWith;
  int collisions = 0;
  int steps = 0;
  int lastCollisionLayer = -1;
  void FixedUpdate() override { ++steps; }
  void OnTriggerStay(Collider& other) override { ++stays[other.gameObject().name]; }
  void OnTriggerEnter(Collider& other) override { ++enters[other.gameObject().name]; }
  void OnCollisionEnter(const Collision& c) override {
    ++collisions;
    ++collidedWith[c.gameObject->name];
    lastCollisionLayer = c.gameObject->layer;
  }
  int totalStays() const {
    int n = 0;
    for (auto& [_, v] : stays) n += v;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  VirtualClock clock{0.02};  // one physics step per frame
  World world{clock};

  template <class C>
  C* Add(const std::string& name, int layer, const Vec3& pos, Transform* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent);
    o.layer = layer;
    o.transform().SetPosition(pos);
    return o.AddComponent<C>();
  }
  BoxCollider* Ground() {
    auto* g = Add<BoxCollider>("ground", kGround, Vec3(0, -0.5f, 0));
    g->size = Vec3(40, 1, 40);
    return g;
  }
  // A zombie of separate limb colliders under one root, like the game's templates.
  GameObject& Zombie(const std::string& name, const Vec3& at) {
    GameObject& root = world.CreateObject(name);
    root.transform().SetPosition(at);
    auto* head = Add<SphereCollider>(name + "/head", kZombie, at + Vec3(0, 1.7f, 0), &root.transform());
    head->radius = 0.15f;
    head->gameObject().tag = "ZombieHead";
    auto* torso = Add<BoxCollider>(name + "/torso", kZombie, at + Vec3(0, 1.15f, 0), &root.transform());
    torso->size = Vec3(0.5f, 0.7f, 0.3f);
    auto* leg = Add<CapsuleCollider>(name + "/leg", kZombie, at + Vec3(0.15f, 0.45f, 0), &root.transform());
    leg->radius = 0.1f;
    leg->height = 0.9f;
    leg->gameObject().tag = "ZombieLeg";
    return root;
  }
  PhysicsWorld& physics() { return world.GetOrAddSystem<PhysicsWorld>(); }
};

struct RayCase {
  const char* name;
  Vec3 origin, dir;
  float maxDistance;
  int mask;
  bool triggers;
  const char* expectHit;  // object name, or "" for no hit
  float expectDistance;
};

TEST_F(PhysicsTest, RaysHonourLayerMasksTriggersAndActiveState) {
  Ground();
  Zombie("z", Vec3(0, 0, 5));
  auto* trigger = Add<BoxCollider>("trigger", 0, Vec3(0, 1.7f, 3));
  trigger->isTrigger = true;
  auto* wall = Add<BoxCollider>("wall", 0, Vec3(0, 1, 10));
  wall->size = Vec3(10, 4, 1);
  GameObject& hidden = Zombie("hidden", Vec3(3, 0, 5));
  hidden.SetActive(false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Add<BoxCollider>("broken", 3, Vec3(nan, 0, 0));  // bad data: must not poison the world
  const RayCase cases[] = {
      {"zombie layer hits the head", {0, 1.7f, 0}, {0, 0, 1}, 100, 1 << kZombie, false, "z/head", 4.85f},
      {"unnormalised direction is fine", {0, 1.7f, 0}, {0, 0, 7}, 100, 1 << kZombie, false, "z/head", 4.85f},
      {"ground layer straight down", {2, 5, 2}, {0, -1, 0}, 100, 1 << kGround, false, "ground", 5.0f},
      {"ground layer ignores zombies and walls", {0, 1.7f, 0}, {0, 0, 1}, 100, 1 << kGround, false, "", 0},
      {"all layers skip triggers", {0, 1.7f, 0}, {0, 0, 1}, 100, Layers::kAll, false, "z/head", 4.85f},
      {"all layers with triggers", {0, 1.7f, 0}, {0, 0, 1}, 100, Layers::kAll, true, "trigger", 2.5f},
      {"leg is a capsule", {0.15f, 0.3f, 0}, {0, 0, 1}, 100, 1 << kZombie, false, "z/leg", 4.9f},
      {"too short", {0, 1.7f, 0}, {0, 0, 1}, 4.0f, 1 << kZombie, false, "", 0},
      {"inactive zombie is not there", {3, 1.7f, 0}, {0, 0, 1}, 100, 1 << kZombie, false, "", 0},
      {"wall behind on layer 0", {0, 1.7f, 6}, {0, 0, 1}, 100, 1, false, "wall", 3.5f},
      {"nan direction", {0, 1.7f, 0}, {nan, 0, 1}, 100, Layers::kAll, false, "", 0},
      {"zero direction", {0, 1.7f, 0}, {0, 0, 0}, 100, Layers::kAll, false, "", 0},
      {"infinite length", {0, 1.7f, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), 1, false, "wall", 9.5f},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got = Physics::Raycast(world, c.origin, c.dir, c.maxDistance, c.mask, hit, c.triggers);
    ASSERT_EQ(got, std::string(c.expectHit) != "");
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject().name, c.expectHit);
    EXPECT_EQ(hit.transform, &hit.collider->transform());
    EXPECT_NEAR(hit.distance, c.expectDistance, 0.02f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.point, c.origin + glm::normalize(c.dir) * hit.distance), 0.0f, 1e-3f);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 1.7f, 0}, {0, 0, 1}, 100, 1 << kZombie, hit));
  EXPECT_EQ(hit.transform->gameObject().tag, "ZombieHead");
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(PhysicsTest, ClosestHitThroughACrowdAndBehindLooseBounds) {
  for (int i = 0; i < 30; ++i) Zombie("z" + std::to_string(i), Vec3(0, 0, 5 + 2 * i));
  auto* wall = Add<BoxCollider>("wall", 0, Vec3(0, 1, 80));
  wall->size = Vec3(10, 4, 1);
  // A slab turned 45 degrees just behind z0's torso: its bounds start ahead of the torso.
  auto* slab = Add<BoxCollider>("slab", 3, Vec3(0, 1.15f, 6.5f));
  slab->size = Vec3(6, 0.2f, 0.2f);
  slab->transform().SetEulerAngles(Vec3(0, 45, 0));
  struct Case {
    const char* name;
    Vec3 origin;
    int mask;
    const char* expect;
  } cases[] = {
      {"the front zombie of the line", {0, 1.7f, 0}, 1 << kZombie, "z0/head"},
      {"from inside the line, the next one", {0, 1.7f, 10}, 1 << kZombie, "z3/head"},
      {"zombies masked out: the wall behind them", {0, 1.7f, 0}, 1, "wall"},
      {"the slab's loose bounds do not hide the torso", {0, 1.15f, 0}, (1 << kZombie) | (1 << 3), "z0/torso"},
      {"the slab alone", {0, 1.15f, 0}, 1 << 3, "slab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world, c.origin, {0, 0, 1}, 200, c.mask, hit));
    EXPECT_EQ(hit.collider->gameObject().name, c.expect);
    const auto all = Physics::RaycastAll(world, c.origin, {0, 0, 1}, 200, c.mask);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().collider, hit.collider) << "the nearest of all hits";
    EXPECT_NEAR(all.front().distance, hit.distance, 1e-3f);
  }
}

TEST_F(PhysicsTest, RaycastAllIsNearestFirstAndSeesMovedColliders) {
  Zombie("near", Vec3(0, 0, 4));
  Zombie("far", Vec3(0, 0, 8));
  auto hits = Physics::RaycastAll(world, {0, 1.15f, 20}, {0, 0, -1}, 100, 1 << kZombie);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->gameObject().name, "far/torso");
  EXPECT_EQ(hits[1].collider->gameObject().name, "near/torso");
  EXPECT_LT(hits[0].distance, hits[1].distance);

  // A collider moved by its transform is found at its new place from the next phase on.
  world.Find("far")->transform().SetPosition(Vec3(5, 0, 8));
  world.Frame();
  hits = Physics::RaycastAll(world, {0, 1.15f, 20}, {0, 0, -1}, 100, 1 << kZombie);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider->gameObject().name, "near/torso");
  // Within one phase, SyncTransforms makes a move visible at once.
  world.Find("near")->transform().SetPosition(Vec3(-5, 0, 4));
  Physics::SyncTransforms(world);
  EXPECT_TRUE(Physics::RaycastAll(world, {0, 1.15f, 20}, {0, 0, -1}, 100, 1 << kZombie).empty());
}

// A limb that moves a little every frame (less than its bounds are grown by) keeps its bounds
// box: rays must still meet it where it is now and miss where it was, through steps and turns.
TEST_F(PhysicsTest, RaysFollowALimbThatMovesInSmallSteps) {
  GameObject& root = world.CreateObject("zombie");
  auto* arm = Add<CapsuleCollider>("arm", kZombie, Vec3(0, 1.2f, 5), &root.transform());
  arm->radius = 0.04f;
  arm->height = 0.6f;
  arm->direction = 0;  // along x: a thin bar across the ray's path
  RaycastHit hit;
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(step);
    // 1 cm up a frame and a swing of up to 30 degrees, as a walking arm.
    arm->transform().SetLocalPosition(Vec3(0, 1.2f + 0.01f * float(step), 5));
    arm->transform().SetLocalEulerAngles(Vec3(0, 0, 30.0f * std::sin(0.3f * float(step))));
    world.Frame();
    const float y = 1.2f + 0.01f * float(step);
    ASSERT_TRUE(Physics::Raycast(world, {0, y, 0}, {0, 0, 1}, 20, 1 << kZombie, hit)) << "the arm where it is";
    EXPECT_NEAR(hit.distance, 5 - 0.04f, 2e-3f);
    EXPECT_FALSE(Physics::Raycast(world, {0, y - 0.06f, 0}, {0, 0, 1}, 20, 1 << kZombie, hit))
        << "below the arm: where it was a few frames ago";
    EXPECT_FALSE(Physics::Raycast(world, {0.5f, y + 0.3f, 0}, {0, 0, 1}, 20, 1 << kZombie, hit))
        << "off the tilted arm's end";
  }
}

TEST_F(PhysicsTest, TriggerStayOncePerColliderPerStep) {
  // A flame-like trigger that covers the zombie's head and torso but not its leg.
  auto* flame = Add<BoxCollider>("flame", 0, Vec3(0, 1.5f, 5));
  flame->isTrigger = true;
  flame->size = Vec3(1, 1, 1);
  auto* flameProbe = flame->gameObject().AddComponent<ContactProbe>();
  GameObject& z = Zombie("z", Vec3(0, 0, 5));
  auto* headProbe = world.Find("z/head")->AddComponent<ContactProbe>();
  auto* rootProbe = z.AddComponent<ContactProbe>();  // not a collider's object: hears nothing

  world.Frame();  // probes start; from here on their FixedUpdate counts the steps
  flameProbe->stays.clear();
  headProbe->stays.clear();
  world.RunFor(0.2);
  const int steps = flameProbe->steps;
  ASSERT_GE(steps, 9);
  EXPECT_EQ(flameProbe->stays["z/head"], steps);
  EXPECT_EQ(flameProbe->stays["z/torso"], steps);
  EXPECT_EQ(flameProbe->stays.count("z/leg"), 0u);
  EXPECT_EQ(flameProbe->enters["z/head"], 1);
  EXPECT_EQ(flameProbe->enters["z/torso"], 1);
  EXPECT_EQ(headProbe->stays["flame"], steps);  // both sides hear it
  EXPECT_EQ(rootProbe->totalStays(), 0);

  // The zombie walks out (its transform moves, no rigid body): reports stop.
  z.transform().SetPosition(Vec3(10, 0, 5));
  const int before = flameProbe->totalStays();
  world.RunFor(0.1);
  EXPECT_EQ(flameProbe->totalStays(), before);
  // Back in: a fresh enter. Then the flame is switched off: silence.
  z.transform().SetPosition(Vec3(0, 0, 5));
  world.RunFor(0.1);
  EXPECT_EQ(flameProbe->enters["z/head"], 2);
  flame->SetEnabled(false);
  const int off = flameProbe->totalStays();
  world.RunFor(0.1);
  EXPECT_EQ(flameProbe->totalStays(), off);
}

// Without rigid bodies or triggers a step has nothing to meet the static colliders with, so it
// may leave them as they were; whatever arrives next (a trigger flag set on an enabled collider,
// a falling body) must still find every one where its transform has moved since.
TEST_F(PhysicsTest, StepsWithoutBodiesOrTriggersStillHandOverCurrentPoses) {
  auto* zone = Add<BoxCollider>("zone", 0, Vec3(0, 1.5f, 5));
  zone->size = Vec3(1, 1, 1);
  auto* zoneProbe = zone->gameObject().AddComponent<ContactProbe>();
  GameObject& z = Zombie("z", Vec3(20, 0, 5));
  BoxCollider* ground = Ground();
  world.RunFor(0.1);  // synced once where they started
  z.transform().SetPosition(Vec3(0, 0, 5));                  // into the zone, no query since
  ground->transform().SetPosition(Vec3(0, -5.5f, 0));        // the ground drops 5 m
  world.RunFor(0.1);
  zone->isTrigger = true;  // on an enabled collider, read at the next step
  world.Frame();
  EXPECT_EQ(zoneProbe->enters["z/head"], 1);
  EXPECT_EQ(zoneProbe->enters["z/torso"], 1);
  EXPECT_EQ(zoneProbe->enters.count("z/leg"), 0u);

  zone->isTrigger = false;
  world.RunFor(0.1);
  ground->transform().SetPosition(Vec3(0, -10.5f, 0));  // again while nothing can touch it
  world.RunFor(0.1);
  auto* ball = Add<SphereCollider>("ball", 0, Vec3(0, -8, 0));
  ball->radius = 0.5f;
  ball->gameObject().AddComponent<Rigidbody>();
  world.RunFor(1.5);
  EXPECT_NEAR(ball->transform().position().y, -9.5f, 0.05f);  // on the ground where it is now
}

TEST_F(PhysicsTest, DestroyingInsideTriggerCallbackIsSafe) {
  auto* flame = Add<BoxCollider>("flame", 0, Vec3(0, 1.4f, 5));
  flame->isTrigger = true;
  Zombie("z", Vec3(0, 0, 5));
  struct Burner : Component {
    void OnTriggerStay(Collider& other) override {
      other.gameObject().transform().root()->gameObject().SetActive(false);
      world().Destroy(other.gameObject().transform().root()->gameObject());
    }
  };
  flame->gameObject().AddComponent<Burner>();
  world.RunFor(0.1);
  EXPECT_EQ(world.Find("z"), nullptr);
  EXPECT_EQ(physics().colliderCount(), 1u);
}

TEST_F(PhysicsTest, BodyFallsCollidesWithGroundAndCanBeRemoved) {
  Ground();
  auto* ball = Add<SphereCollider>("ball", 0, Vec3(0, 3, 0));
  ball->radius = 0.5f;
  auto* rb = ball->gameObject().AddComponent<Rigidbody>();
  auto* probe = ball->gameObject().AddComponent<ContactProbe>();
  EXPECT_EQ(rb->velocity, Vec3(0));
  world.RunFor(2.0);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(probe->collisions, 1);
  EXPECT_EQ(probe->lastCollisionLayer, kGround);
  EXPECT_EQ(ball->attachedRigidbody(), rb);

  rb->AddForce(Vec3(0, 5, 0), ForceMode::VelocityChange);
  world.RunFor(0.2);
  EXPECT_GT(ball->transform().position().y, 1.0f);
  EXPECT_GT(rb->velocity.y, 0.0f);

  // Removed at run time: the collider stays behind as a static one, where the body left it.
  world.Destroy(*rb);
  world.Frame();
  const float y = ball->transform().position().y;
  world.RunFor(0.5);
  EXPECT_FLOAT_EQ(ball->transform().position().y, y);
  EXPECT_EQ(ball->attachedRigidbody(), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, y, -5}, {0, 0, 1}, 10, 1, hit));
  EXPECT_EQ(hit.collider, ball);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, CompoundBodyReportsItsChildCollidersAndKinematicFollowsTransform) {
  Ground();
  GameObject& root = world.CreateObject("crate");
  root.transform().SetPosition(Vec3(0, 2, 0));
  auto* rb = root.AddComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* a = Add<BoxCollider>("crate/a", 3, Vec3(-0.5f, 2, 0), &root.transform());
  a->size = Vec3(0.5f);
  auto* b = Add<BoxCollider>("crate/b", kZombie, Vec3(0.5f, 2, 0), &root.transform());
  b->size = Vec3(0.5f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {-2, 2, 0}, {1, 0, 0}, 10, 1 << kZombie, hit));
  EXPECT_EQ(hit.collider, b);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(hit.transform, &b->transform());
  ASSERT_TRUE(Physics::Raycast(world, {-2, 2, 0}, {1, 0, 0}, 10, 1 << 3, hit));
  EXPECT_EQ(hit.collider, a);

  // Kinematic: gravity does nothing; the transform moves it.
  world.RunFor(0.5);
  EXPECT_FLOAT_EQ(root.transform().position().y, 2.0f);
  root.transform().SetPosition(Vec3(0, 5, 0));
  world.Frame();
  EXPECT_FALSE(Physics::Raycast(world, {-2, 2, 0}, {1, 0, 0}, 10, Layers::kAll & ~(1 << kGround), hit));
  ASSERT_TRUE(Physics::Raycast(world, {-2, 5, 0}, {1, 0, 0}, 10, 1 << kZombie, hit));
  EXPECT_EQ(hit.collider, b);

  // Dynamic now: the compound falls as one and lands on the ground.
  auto* probe = b->gameObject().AddComponent<ContactProbe>();
  rb->isKinematic = false;
  rb->freezeRotation = true;
  world.RunFor(2.0);
  EXPECT_NEAR(root.transform().position().y, 0.25f, 0.05f);
  EXPECT_NEAR(b->transform().position().x - a->transform().position().x, 1.0f, 1e-3f);
  EXPECT_EQ(probe->collisions, 1);  // its own part touched the ground
  EXPECT_EQ(probe->lastCollisionLayer, kGround);
}

TEST_F(PhysicsTest, OverlapSphereByLayer) {
  Ground();
  Zombie("a", Vec3(0, 0, 2));
  Zombie("b", Vec3(0, 0, 6));
  Zombie("c", Vec3(0, 0, 30));
  auto found = Physics::OverlapSphere(world, Vec3(0, 1, 0), 10, 1 << kZombie);
  ASSERT_EQ(found.size(), 6u);  // three limbs each of a and b
  EXPECT_EQ(found[0]->transform().root()->gameObject().name, "a");
  for (Collider* c : found) EXPECT_NE(c->transform().root()->gameObject().name, "c");
  EXPECT_EQ(Physics::OverlapSphere(world, Vec3(0, 1, 0), 10, 1 << kGround).size(), 1u);
  EXPECT_TRUE(Physics::OverlapSphere(world, Vec3(0, 1, 0), std::nanf(""), Layers::kAll).empty());
}

}  // namespace

namespace {

// Pairs are only looked for from the side that moved: a body at rest must still be hit by a
// static collider or a kinematic body that moves onto it, and by another falling body.
TEST_F(PhysicsTest, ContactsReachARestingBodyFromWhicheverSideMoves) {
  enum class Mover { StaticCollider, KinematicBody, FallingBody };
  const struct {
    const char* name;
    Mover mover;
  } cases[] = {{"static collider moved by its transform", Mover::StaticCollider},
               {"kinematic body moved by its transform", Mover::KinematicBody},
               {"dynamic body falling onto it", Mover::FallingBody}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock clk{0.02};
    World w{clk};
    GameObject& groundObj = w.CreateObject("ground");
    groundObj.layer = kGround;
    groundObj.transform().SetPosition(Vec3(0, -0.5f, 0));
    groundObj.AddComponent<BoxCollider>()->size = Vec3(40, 1, 40);
    GameObject& ball = w.CreateObject("ball");
    ball.transform().SetPosition(Vec3(0, 0.5f, 0));
    ball.AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = ball.AddComponent<Rigidbody>();
    rb->freezeRotation = true;
    auto* probe = ball.AddComponent<ContactProbe>();
    w.RunFor(1.0);  // settled on the ground: it no longer moves in the broadphase
    ASSERT_EQ(probe->collisions, 1);
    const Vec3 rest = ball.transform().position();

    GameObject& other = w.CreateObject("other");
    other.layer = 3;
    other.transform().SetPosition(Vec3(0, 0.5f, 6));
    auto* box = other.AddComponent<BoxCollider>();
    box->size = Vec3(1.2f);
    if (c.mover == Mover::KinematicBody) other.AddComponent<Rigidbody>()->isKinematic = true;
    if (c.mover == Mover::FallingBody) {
      other.transform().SetPosition(Vec3(0, 4, 0));
      other.AddComponent<Rigidbody>();
    }
    w.RunFor(0.2);
    EXPECT_EQ(probe->collidedWith["other"], 0) << "nothing touched it yet";
    if (c.mover != Mover::FallingBody)
      for (float z = 6; z > 0.4f; z -= 0.1f) {  // slides in over the ground towards the ball
        other.transform().SetPosition(Vec3(0, 0.5f, z));
        w.Frame();
      }
    w.RunFor(1.0);
    EXPECT_EQ(probe->collidedWith["other"], 1);
    if (c.mover != Mover::FallingBody) {
      EXPECT_LT(ball.transform().position().z, rest.z - 0.3f) << "pushed out of the way";
    }
  }
}

}  // namespace

namespace {

TEST_F(PhysicsTest, DebrisFallsOnTheGroundButNoQueryOrTriggerSeesIt) {
  Ground();
  GameObject& z = Zombie("z", Vec3(0, 0, 0));
  // A flame-like trigger where the debris falls through the zombie.
  auto* flame = Add<BoxCollider>("flame", 0, Vec3(0, 1.2f, 0));
  flame->isTrigger = true;
  flame->size = Vec3(2, 2.4f, 2);
  auto* flameProbe = flame->gameObject().AddComponent<ContactProbe>();
  physics().IgnoreLayerCollision(Layers::kDebris, kZombie);

  // A shot-off arm dropped onto the zombie's head from above.
  auto* arm = Add<BoxCollider>("arm", Layers::kDebris, Vec3(0, 3, 0));
  arm->size = Vec3(0.12f, 0.6f, 0.12f);
  arm->gameObject().AddComponent<Rigidbody>();
  auto* armProbe = arm->gameObject().AddComponent<ContactProbe>();
  world.RunFor(2.0);
  // Through the zombie onto the ground: lying (0.06 m) or on its end (0.3 m), never on the head.
  EXPECT_GT(arm->transform().position().y, 0.03f);
  EXPECT_LT(arm->transform().position().y, 0.33f);
  EXPECT_EQ(armProbe->collidedWith.count("z/head"), 0u);
  EXPECT_GE(armProbe->collidedWith["ground"], 1);
  EXPECT_EQ(flameProbe->stays.count("arm"), 0u) << "triggers never report debris";

  // Rays and overlaps with every layer in their mask still see only the ground and the zombie.
  const Vec3 rest = arm->transform().position();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, rest + Vec3(0, 0, -3), {0, 0, 1}, 10, Layers::kAll, hit, true));
  EXPECT_NE(hit.collider, arm);
  for (const RaycastHit& h : Physics::RaycastAll(world, rest + Vec3(0, 2, 0), {0, -1, 0}, 5, Layers::kAll, true))
    EXPECT_NE(h.collider, arm);
  for (Collider* c : Physics::OverlapSphere(world, rest, 0.5f, Layers::kAll, true)) EXPECT_NE(c, arm);
  EXPECT_FALSE(Physics::Raycast(world, rest + Vec3(0, 0, -3), {0, 0, 1}, 10, 1 << Layers::kDebris, hit, true));
  (void)z;
}

}  // namespace
