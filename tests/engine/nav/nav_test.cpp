// Navigation agents on a mesh built from the scene: paths around obstacles, stopping, holding,
// enabling and disabling, refused destinations, failed builds and the mesh cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"

using namespace ash;

namespace {

constexpr int kGround = 9;

class NavTest : public ::testing::Test {
 protected:
  VirtualClock clock{1.0 / 60.0};
  World world{clock};
  NavSystem& nav = world.GetOrAddSystem<NavSystem>();

  BoxCollider* Box(const std::string& name, int layer, const Vec3& center, const Vec3& size) {
    GameObject& o = world.CreateObject(name);
    o.layer = layer;
    o.transform().SetPosition(center);
    auto* b = o.AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  // A 30 m square floor with a wall across the middle (x in [-4, 4], z in [-0.5, 0.5]) and a
  // separate platform 10 m off its edge.
  void Level() {
    Box("floor", kGround, {0, -0.5f, 0}, {30, 1, 30});
    Box("wall", 0, {0, 1, 0}, {8, 2, 1});
    Box("island", kGround, {30, -0.5f, 0}, {6, 1, 6});
  }
  NavMeshAgent* Agent(const std::string& name, const Vec3& at) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
};

TEST_F(NavTest, AgentWalksAroundTheWallAndStopsWithinStoppingDistance) {
  Level();
  ASSERT_TRUE(nav.BuildFromScene((1 << kGround) | 1));
  NavMeshAgent* a = Agent("zombie", {0, 0, -6});
  a->stoppingDistance = 1.5f;
  const Vec3 target(0, 0, 6);
  ASSERT_TRUE(a->SetDestination(target));
  EXPECT_TRUE(a->hasPath());

  bool crossedThroughWall = false;
  for (int i = 0; i < 60 * 15; ++i) {
    world.Frame();
    const Vec3 p = a->transform().position();
    if (std::abs(p.z) < 0.5f && std::abs(p.x) < 4.0f) crossedThroughWall = true;
  }
  const Vec3 end = a->transform().position();
  EXPECT_FALSE(crossedThroughWall);
  EXPECT_GT(end.z, 0.5f);  // it did get past the wall
  EXPECT_LE(glm::distance(end, target), 1.5f);
  EXPECT_LE(a->remainingDistance(), 1.5f);
  EXPECT_LT(glm::length(a->velocity), 0.05f);
  EXPECT_NEAR(end.y, 0.0f, 0.2f);  // on the floor, not on the wall
  EXPECT_GT(glm::dot(a->transform().forward(), Vec3(0, 0, 1)), -0.5f);  // turned along its way
}

TEST_F(NavTest, StoppedFlagAndZeroVelocityHoldTheAgent) {
  Level();
  ASSERT_TRUE(nav.BuildFromScene(1 << kGround));
  NavMeshAgent* a = Agent("zombie", {-10, 0, -10});
  a->speed = 3;
  ASSERT_TRUE(a->SetDestination({10, 0, -10}));
  Frames(60);
  ASSERT_GT(glm::length(a->velocity), 2.0f);

  // What the zombie does every frame once in range: stopped, velocity zero. It freezes at once.
  Vec3 held = a->transform().position();
  for (int i = 0; i < 30; ++i) {
    a->isStopped = true;
    a->velocity = Vec3(0);
    world.Frame();
    EXPECT_LT(glm::distance(a->transform().position(), held), 1e-3f) << "frame " << i;
  }
  // The flag alone keeps it there; clearing it resumes the walk to the same destination.
  Frames(60);
  EXPECT_LT(glm::distance(a->transform().position(), held), 1e-3f);
  a->isStopped = false;
  Frames(60 * 8);
  EXPECT_LT(glm::distance(a->transform().position(), Vec3(10, 0, -10)), 0.3f);

  // The flag alone on a moving agent brakes it (at `acceleration`) and then holds it.
  ASSERT_TRUE(a->SetDestination({-10, 0, -10}));
  Frames(90);
  a->isStopped = true;
  const Vec3 braking = a->transform().position();
  Frames(60);
  const Vec3 rest = a->transform().position();
  EXPECT_LT(glm::distance(rest, braking), 3.0f * 3.0f / (2 * a->acceleration) + 0.05f);
  Frames(60);
  EXPECT_LT(glm::distance(a->transform().position(), rest), 1e-3f);
  EXPECT_LT(glm::length(a->velocity), 1e-3f);
}

TEST_F(NavTest, DisablingKeepsThePositionAndEnablingResumesFromIt) {
  Level();
  ASSERT_TRUE(nav.BuildFromScene(1 << kGround));
  NavMeshAgent* a = Agent("zombie", {-10, 0, -10});
  ASSERT_TRUE(a->SetDestination({10, 0, -10}));
  Frames(60);
  a->SetEnabled(false);
  const Vec3 left = a->transform().position();
  Frames(60);
  EXPECT_EQ(a->transform().position(), left);
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->SetDestination({10, 0, -10}));

  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());  // a re-enabled agent waits for a new destination
  Frames(10);
  EXPECT_LT(glm::distance(a->transform().position(), left), 1e-3f);
  ASSERT_TRUE(a->SetDestination({10, 0, -10}));
  Frames(30);
  EXPECT_GT(a->transform().position().x, left.x + 0.5f);

  // Moved by game code while enabled (a boss steps back): the agent carries on from there.
  const Vec3 stepped = a->transform().position() - Vec3(1, 0, 0);
  a->transform().SetPosition(stepped);
  world.Frame();
  EXPECT_LT(glm::distance(a->transform().position(), stepped), 0.2f);
  Frames(60 * 8);
  EXPECT_LT(glm::distance(a->transform().position(), Vec3(10, 0, -10)), 0.3f);

  // A time scale of 0 freezes agents.
  ASSERT_TRUE(a->SetDestination({-10, 0, -10}));
  world.time.timeScale = 0;
  const Vec3 frozen = a->transform().position();
  Frames(30);
  EXPECT_EQ(a->transform().position(), frozen);
}

TEST_F(NavTest, WalkingZombieIsHitWhereItNowStands) {
  Level();
  ASSERT_TRUE(nav.BuildFromScene(1 << kGround));
  NavMeshAgent* a = Agent("zombie", {-10, 0, -10});
  GameObject& head = world.CreateObject("head", &a->transform());
  head.layer = 25;
  head.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
  head.AddComponent<SphereCollider>()->radius = 0.2f;
  ASSERT_TRUE(a->SetDestination({10, 0, -10}));
  Frames(120);
  const Vec3 at = a->transform().position();
  ASSERT_GT(at.x, -5.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, at + Vec3(0, 1.7f, -5), {0, 0, 1}, 10, 1 << 25, hit));
  EXPECT_EQ(hit.transform, &head.transform());
  EXPECT_FALSE(Physics::Raycast(world, {-10, 1.7f, -15}, {0, 0, 1}, 10, 1 << 25, hit));
}

struct BadDestination {
  const char* name;
  Vec3 target;
};

TEST_F(NavTest, BadDestinationsAreRefusedAndTheAgentCarriesOn) {
  Level();
  ASSERT_TRUE(nav.BuildFromScene(1 << kGround));
  NavMeshAgent* a = Agent("zombie", {-10, 0, -10});
  ASSERT_TRUE(a->SetDestination({-10, 0, 10}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const BadDestination cases[] = {
      {"not a number", {nan, 0, 0}},
      {"infinite", {std::numeric_limits<float>::infinity(), 0, 0}},
      {"far off the mesh", {100, 0, 100}},
      {"on an island it cannot reach", {30, 0, 0}},
  };
  for (const BadDestination& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(a->SetDestination(c.target));
    EXPECT_EQ(a->destination(), a->destination());  // still a number
    EXPECT_LT(glm::distance(a->destination(), Vec3(-10, 0, 10)), 0.2f);  // the old one stands
  }
  // Slightly off the mesh (above the floor): snapped onto it.
  EXPECT_TRUE(a->SetDestination({-10, 1.5f, 10}));
  EXPECT_NEAR(a->destination().y, 0.0f, 0.2f);
  Frames(60 * 10);
  EXPECT_LT(glm::distance(a->transform().position(), Vec3(-10, 0, 10)), 0.3f);

  // An agent enabled away from the mesh stays where it is and refuses destinations.
  NavMeshAgent* lost = Agent("lost", {100, 0, 100});
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_FALSE(lost->SetDestination({0, 0, -10}));
  Frames(10);
  EXPECT_EQ(lost->transform().position(), Vec3(100, 0, 100));
  // Warp puts it on the mesh.
  EXPECT_TRUE(lost->Warp({5, 0, -10}));
  EXPECT_TRUE(lost->isOnNavMesh());
  EXPECT_TRUE(lost->SetDestination({0, 0, -10}));
}

TEST_F(NavTest, MeshThatCannotBeBuiltLeavesAgentsPut) {
  NavMeshAgent* a = Agent("zombie", {1, 0, 1});
  // No colliders at all, then broken triangle lists and settings.
  EXPECT_FALSE(nav.BuildFromScene(1 << kGround));
  const std::vector<Vec3> quad = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  EXPECT_FALSE(nav.BuildFromTriangles(quad, {0, 2, 7}));  // index out of range
  EXPECT_FALSE(nav.BuildFromTriangles(quad, {0, 2}));     // not whole triangles
  NavBuildSettings bad;
  bad.cellSize = 0;
  EXPECT_FALSE(nav.BuildFromTriangles(quad, {0, 2, 1, 0, 3, 2}, bad));
  EXPECT_FALSE(nav.BuildFromTriangles(quad, {0, 1, 2, 0, 2, 3}));  // faces down: nothing walkable
  EXPECT_FALSE(nav.hasNavMesh());
  EXPECT_FALSE(a->SetDestination({2, 0, 2}));
  Frames(30);
  EXPECT_EQ(a->transform().position(), Vec3(1, 0, 1));

  // Once a mesh exists, waiting agents are placed.
  ASSERT_TRUE(nav.BuildFromTriangles(quad, {0, 2, 1, 0, 3, 2}));
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->SetDestination({3, 0, 3}));
}

TEST_F(NavTest, MeshIsReusedByContentHashInMemoryAndOnDisk) {
  Level();
  const std::string dir = ::testing::TempDir() + "ash_nav_cache_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  nav.SetCacheDirectory(dir);
  ASSERT_TRUE(nav.BuildFromScene(1 << kGround));
  const uint64_t hash = nav.meshHash();
  nav.Clear();
  ASSERT_TRUE(nav.BuildFromScene(1 << kGround));
  EXPECT_EQ(nav.buildsRun(), 1);
  EXPECT_EQ(nav.cacheHits(), 1);
  EXPECT_EQ(nav.meshHash(), hash);

  // Moving the wall is new content.
  world.Find("wall")->transform().SetPosition({0, 1, 3});
  ASSERT_TRUE(nav.BuildFromScene(1 << kGround | 1));
  EXPECT_NE(nav.meshHash(), hash);
  EXPECT_EQ(nav.buildsRun(), 2);

  // Another run (a fresh world) finds the first mesh on disk; a damaged file is rebuilt.
  auto fresh = [&](int& builds, int& hits) {
    VirtualClock c;
    World w(c);
    for (const char* n : {"floor", "island"}) {
      GameObject* src = world.Find(n);
      GameObject& o = w.CreateObject(n);
      o.layer = src->layer;
      o.transform().SetPosition(src->transform().position());
      o.AddComponent<BoxCollider>()->size = src->GetComponent<BoxCollider>()->size;
    }
    NavSystem& n = w.GetOrAddSystem<NavSystem>();
    n.SetCacheDirectory(dir);
    EXPECT_TRUE(n.BuildFromScene(1 << kGround));
    builds = n.buildsRun();
    hits = n.cacheHits();
  };
  world.Find("wall")->SetActive(false);
  int builds = 0, hits = 0;
  fresh(builds, hits);
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(hits, 1);
  for (auto& f : std::filesystem::directory_iterator(dir)) {
    std::ofstream(f.path(), std::ios::binary | std::ios::in) .seekp(40).write("garbage", 7);
  }
  fresh(builds, hits);
  EXPECT_EQ(builds, 1);
  std::filesystem::remove_all(dir);
}

TEST_F(NavTest, SurfaceBuildsWhenTheSceneLoadsAndCrowdKeepsAgentsApart) {
  world.scenes.Register("Level", [](World& w, Scene&) {
    GameObject& floor = w.CreateObject("floor");
    floor.layer = kGround;
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>()->size = Vec3(30, 1, 30);
    w.CreateObject("navmesh").AddComponent<NavMeshSurface>();
    for (int i = 0; i < 8; ++i) {
      std::string name = "z";
      name += std::to_string(i);
      GameObject& z = w.CreateObject(name);
      z.transform().SetPosition({-8.0f + 2.0f * float(i), 0, -10});
      z.AddComponent<NavMeshAgent>();  // enabled before the surface's build ran: placed lazily
    }
  });
  world.scenes.LoadScene("Level");
  world.ApplyPendingLoads();
  std::vector<NavMeshAgent*> agents = world.FindObjectsOfType<NavMeshAgent>();
  ASSERT_EQ(agents.size(), 8u);
  for (NavMeshAgent* a : agents) {
    ASSERT_TRUE(a->isOnNavMesh());
    a->stoppingDistance = 0.5f;
    ASSERT_TRUE(a->SetDestination({0, 0, 8}));
  }
  Frames(60 * 12);
  float closest = 1e9f;
  for (size_t i = 0; i < agents.size(); ++i) {
    EXPECT_LT(glm::distance(agents[i]->transform().position(), Vec3(0, 0, 8)), 4.0f);
    for (size_t j = i + 1; j < agents.size(); ++j)
      closest = std::min(closest, glm::distance(agents[i]->transform().position(), agents[j]->transform().position()));
  }
  EXPECT_GT(closest, 0.7f);  // radius 0.5 each: separated, not piled on one point

  // Reloading the scene reuses the mesh.
  world.scenes.LoadScene("Level");
  world.ApplyPendingLoads();
  world.Frame();
  EXPECT_EQ(nav.buildsRun(), 1);
  EXPECT_EQ(nav.cacheHits(), 1);
  EXPECT_EQ(nav.agentCount(), 8u);
}

}  // namespace
