#pragma once
// The navigation of one World, on Recast/Detour: get it with world.GetOrAddSystem<NavSystem>().
//
// A navigation mesh is built from static geometry (BuildFromTriangles, or BuildFromScene from
// the scene's static box colliders; a NavMeshSurface component asks for the latter when its
// scene loads) and kept by content hash, so reloading a scene reuses the mesh (in memory, and
// on disk under SetCacheDirectory when one is given). Agents (NavMeshAgent) live in one
// DetourCrowd, updated once per frame in the animation phase.
//
// A mesh that cannot be built is reported in the log with the reason; agents then stay where
// they are and refuse destinations.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"

namespace ash {

struct NavBuildSettings {
  float cellSize = 0.2f;        // m, voxel edge on the ground plane, > 0
  float cellHeight = 0.1f;      // m, voxel height, > 0
  float agentHeight = 2.0f;     // m, clearance an agent needs
  float agentRadius = 0.4f;     // m, the mesh keeps this far from walls
  float agentMaxClimb = 0.45f;  // m, highest step an agent walks up
  float agentMaxSlope = 45.0f;  // degrees, steepest walkable ground, (0, 90)
  float regionMinSize = 8;      // cells: smaller islands are dropped
  float regionMergeSize = 20;   // cells: smaller regions merge into neighbours
  float edgeMaxLength = 12;     // m, longest polygon edge along walls (0: no limit)
  float edgeMaxError = 1.3f;    // cells the outline may deviate from the voxels
  float detailSampleDistance = 6;     // cells between height samples (< 0.9: none)
  float detailSampleMaxError = 1;     // cells of height error
  // Empty when usable; otherwise names the first bad field and why.
  std::string Validate() const;
};

struct NavMeshHit {
  Vec3 position{0.0f};
  float distance = 0;  // from the sampled point
  bool hit = false;
};

class NavSystem : public WorldSystem {
 public:
  explicit NavSystem(World& world);
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  // Triangles: 3 indices each into `vertices` (world space, metres). A face is walkable when
  // it faces up, that is cross(b - a, c - a).y > 0, and is no steeper than agentMaxSlope.
  bool BuildFromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                          const NavBuildSettings& settings = {});
  // Every active, enabled, solid BoxCollider without a rigid body whose layer is in layerMask.
  bool BuildFromScene(int layerMask, const NavBuildSettings& settings = {});
  // Asks for BuildFromScene before the next agent update or destination (scene builders can
  // ask during a load, before every collider exists). A NavMeshSurface does this when enabled.
  void RequestSceneBuild(int layerMask, const NavBuildSettings& settings = {});
  void Clear();

  bool hasNavMesh() const;
  uint64_t meshHash() const { return meshHash_; }
  // Where built meshes are kept across runs; empty keeps them in memory only.
  void SetCacheDirectory(const std::string& dir) { cacheDir_ = dir; }
  int buildsRun() const { return buildsRun_; }   // meshes actually voxelised
  int cacheHits() const { return cacheHits_; }

  // The mesh point nearest `position` within maxDistance (a box of that half size).
  NavMeshHit SamplePosition(const Vec3& position, float maxDistance);
  // Half size of the box a destination is snapped within (m).
  Vec3 destinationExtents{2.0f, 4.0f, 2.0f};
  // Half size of the box an agent is placed within when enabled or warped (m).
  Vec3 placementExtents{1.0f, 2.5f, 1.0f};

  size_t agentCount() const { return agents_.size(); }
  int crowdCapacity() const;

  // One crowd update by dt seconds of game time (the animation phase calls this).
  void Tick(float dt);
  void Animate(float dt) override { Tick(dt); }

  // Used by NavMeshAgent.
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  bool SetAgentDestination(NavMeshAgent& a, const Vec3& target);
  void ResetAgentPath(NavMeshAgent& a);
  bool WarpAgent(NavMeshAgent& a, const Vec3& position);
  float AgentRemainingDistance(const NavMeshAgent& a) const;
  Vec3 AgentPosition(const NavMeshAgent& a) const;

  struct Impl;

 private:
  void EnsureBuilt();
  bool InstallMesh(std::vector<unsigned char> data, uint64_t hash);
  bool PlaceAgent(NavMeshAgent& a, const Vec3& at);
  void UnplaceAgent(NavMeshAgent& a);
  void RecreateCrowd(int capacity);
  bool RequestTarget(NavMeshAgent& a);
  void ApplyParams(NavMeshAgent& a, bool force);

  World& world_;
  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;
  std::map<uint64_t, std::vector<unsigned char>> memoryCache_;  // content hash -> Detour tile data
  std::string cacheDir_;
  uint64_t meshHash_ = 0;
  int buildsRun_ = 0;
  int cacheHits_ = 0;
  bool sceneBuildRequested_ = false;
  int requestedMask_ = 0;
  NavBuildSettings requestedSettings_;
};

// Builds the scene's navigation mesh when its scene loads (asks NavSystem::RequestSceneBuild
// when enabled) and drops it when the scene goes.
class NavMeshSurface : public Component {
 public:
  int layerMask = (1 << 0) | (1 << 9);  // default layer (walls, props) and the ground
  NavBuildSettings settings;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace ash
