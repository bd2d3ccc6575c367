// One crowd tick of N agents, through our navigation system (NavMeshAgent components) and
// straight through DetourCrowd with our settings (maximum agent radius, neighbours within 8 radii,
// the same avoidance quality), on the same mesh data with the same agent parameters and targets.
// Two scenes: the open floor (agents walk back and forth across a floor with pillars, third
// argument 0) and the dense pack (every agent presses towards one point, as zombies on the
// player; argument 1), timed once the pack has formed.
#include <DetourCommon.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_system.h"

namespace {

using namespace ash;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kArrive = 1.0f;  // m: close enough to turn round
// The crowd's cost depends on where the walk has got to, so both variants restart the same
// walk every kPeriod ticks (4 s of walking); a default-length run averages several periods.
constexpr int kPeriod = 240;

void AddBox(const Vec3& c, const Vec3& size, std::vector<Vec3>& v, std::vector<int>& idx) {
  const Vec3 h = size * 0.5f;
  const int b = int(v.size());
  for (int i = 0; i < 8; ++i) v.push_back(c + h * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
  // Each face wound outwards: cross(b - a, c - a) points away from the box.
  const int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                            {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  for (auto& f : faces)
    for (int k : f) idx.push_back(b + k);
}

struct Level {
  std::vector<Vec3> verts;
  std::vector<int> indices;
  Level() {
    AddBox({0, -0.5f, 0}, {60, 1, 60}, verts, indices);
    for (int i = 0; i < 8; ++i) AddBox({-21.0f + 6.0f * float(i), 1, float(i % 2 ? 4 : -4)}, {2, 2, 2}, verts, indices);
  }
};

// A 25 x 16 grid 2 m apart at each end of the floor; agents past the first 400 stand between them.
Vec3 Home(int i) {
  const float off = i < 400 ? 0.0f : 1.0f;
  const int j = i % 400;
  return Vec3(-24.0f + off + 2.0f * float(j % 25), 0, -24.0f + off + 2.0f * float(j / 25));
}
Vec3 Away(int i) {
  const float off = i < 400 ? 0.0f : 1.0f;
  const int j = i % 400;
  return Vec3(24.0f - off - 2.0f * float(j % 25), 0, 24.0f - off - 2.0f * float(j / 25));
}

// The dense pack: everyone heads for one point off the pillars' row, and is timed after
// kPackTicks (10 s, enough for the farthest to arrive) of pressing in.
const Vec3 kPackPoint(0, 0, 12);
constexpr int kPackTicks = 600;
enum Scene { kOpenFloor = 0, kDensePack = 1 };

int Capacity(int n) {
  int c = 64;
  while (c < n) c *= 2;
  return c;
}

void Crowd_Ours(benchmark::State& state) {
  const int n = int(state.range(0));
  VirtualClock clock;
  World world(clock);
  NavSystem& nav = world.GetOrAddSystem<NavSystem>();
  const Level level;
  if (!nav.BuildFromTriangles(level.verts, level.indices)) {
    state.SkipWithError("navigation mesh did not build");
    return;
  }
  std::vector<NavMeshAgent*> agents;
  std::vector<bool> outbound(size_t(n), true);
  for (int i = 0; i < n; ++i) {
    GameObject& o = world.CreateObject("zombie");
    o.transform().SetPosition(Home(i));
    agents.push_back(o.AddComponent<NavMeshAgent>());
  }
  if (state.range(1) == kDensePack) {
    for (NavMeshAgent* a : agents) a->SetDestination(kPackPoint);
    for (int t = 0; t < kPackTicks; ++t) nav.Tick(kDt);
    for (auto _ : state) nav.Tick(kDt);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    return;
  }
  int tick = 0;
  for (auto _ : state) {
    if (tick++ % kPeriod == 0)
      for (int i = 0; i < n; ++i) {
        agents[size_t(i)]->Warp(Home(i));
        agents[size_t(i)]->SetDestination(Away(i));
        outbound[size_t(i)] = true;
      }
    nav.Tick(kDt);
    for (int i = 0; i < n; ++i) {
      const Vec3 target = outbound[size_t(i)] ? Away(i) : Home(i);
      if (glm::distance(agents[size_t(i)]->transform().position(), target) < kArrive) {
        outbound[size_t(i)] = !outbound[size_t(i)];
        agents[size_t(i)]->SetDestination(outbound[size_t(i)] ? Away(i) : Home(i));
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(Crowd_Ours)
    ->ArgsProduct({{50, 100, 200, 400, 800}, {kOpenFloor, kDensePack}})
    ->Unit(benchmark::kMicrosecond);

void Crowd_RawDetour(benchmark::State& state) {
  const int n = int(state.range(0));
  const Level level;
  std::vector<unsigned char> data;
  std::string why;
  if (!nav_detail::BuildTileData(level.verts, level.indices, NavBuildSettings{}, data, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  auto* buffer = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
  std::memcpy(buffer, data.data(), data.size());
  std::unique_ptr<dtNavMesh, nav_detail::NavMeshDeleter> mesh(dtAllocNavMesh());
  mesh->init(buffer, int(data.size()), DT_TILE_FREE_DATA);
  std::unique_ptr<dtNavMeshQuery, nav_detail::QueryDeleter> query(dtAllocNavMeshQuery());
  query->init(mesh.get(), 2048);
  std::unique_ptr<dtCrowd, nav_detail::CrowdDeleter> crowd(dtAllocCrowd());
  crowd->init(Capacity(n), nav_detail::kMaxAgentRadius, mesh.get());
  dtObstacleAvoidanceParams low = *crowd->getObstacleAvoidanceParams(0);
  low.velBias = 0.5f;
  low.adaptiveDivs = 5;
  low.adaptiveRings = 2;
  low.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &low);

  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = 0.5f;
  p.height = 2.0f;
  p.maxAcceleration = 8.0f;
  p.maxSpeed = 3.5f;
  p.collisionQueryRange = p.radius * nav_detail::kNeighbourRadii;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                  DT_CROWD_OBSTACLE_AVOIDANCE;

  dtQueryFilter filter;
  const float placement[3] = {1.0f, 2.5f, 1.0f}, snap[3] = {2.0f, 4.0f, 2.0f};
  auto request = [&](int idx, const Vec3& target) {
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&target.x, snap, &filter, &ref, nearest);
    if (ref) crowd->requestMoveTarget(idx, ref, nearest);
  };
  std::vector<int> ids(size_t(n), -1);
  std::vector<bool> outbound(size_t(n), true);
  auto place = [&](int i) {
    if (ids[size_t(i)] >= 0) crowd->removeAgent(ids[size_t(i)]);
    const Vec3 home = Home(i);
    dtPolyRef ref = 0;
    float at[3];
    query->findNearestPoly(&home.x, placement, &filter, &ref, at);
    ids[size_t(i)] = crowd->addAgent(at, &p);
  };
  for (int i = 0; i < n; ++i) place(i);
  if (state.range(1) == kDensePack) {
    for (int i = 0; i < n; ++i) request(ids[size_t(i)], kPackPoint);
    for (int t = 0; t < kPackTicks; ++t) crowd->update(kDt, nullptr);
    for (auto _ : state) crowd->update(kDt, nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    return;
  }
  int tick = 0;
  for (auto _ : state) {
    if (tick++ % kPeriod == 0)
      for (int i = 0; i < n; ++i) {
        place(i);
        request(ids[size_t(i)], Away(i));
        outbound[size_t(i)] = true;
      }
    crowd->update(kDt, nullptr);
    for (int i = 0; i < n; ++i) {
      const Vec3 target = outbound[size_t(i)] ? Away(i) : Home(i);
      const float* pos = crowd->getAgent(ids[size_t(i)])->npos;
      if (glm::distance(Vec3(pos[0], pos[1], pos[2]), target) < kArrive) {
        outbound[size_t(i)] = !outbound[size_t(i)];
        request(ids[size_t(i)], outbound[size_t(i)] ? Away(i) : Home(i));
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(Crowd_RawDetour)
    ->ArgsProduct({{50, 100, 200, 400, 800}, {kOpenFloor, kDensePack}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
