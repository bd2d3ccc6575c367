/*
 * Moves agents over a Detour navigation mesh and copies the result to their transforms. Triangles,
 * given directly or gathered from box colliders, are hashed, turned into tile data or fetched from
 * a cache, and then installed as mesh, query and crowd. Tick carries edits made by game code into
 * the crowd, updates it, then writes positions, velocities and headings back. An agent's
 * crowdIndex_ ties it to its crowd slot; -1 means it has none, so the index must be reset whenever
 * the crowd goes. Scene builds that were asked for wait until EnsureBuilt runs.
 */
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/nav/nav_internal.h"
#include "engine/physics/physics_world.h"

namespace ash {

using namespace nav_detail;

namespace {

constexpr int kFirstCapacity = 64;
constexpr int kMaxPathNodes = 2048;
constexpr float kTeleportDistance = 1e-3f;  // m between the written and the read transform position
constexpr size_t kMemoryCacheEntries = 16;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// NaN and infinity take the fallback instead of a limit: a radius of 0 becomes 0.05, but a NaN
// radius becomes 0.5.
float Sane(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
Vec3 FromDt(const float* p) { return Vec3(p[0], p[1], p[2]); }

// The agent is taken by non-const reference because userData keeps its address, which Tick uses to
// get from a crowd slot back to the agent. The agent must therefore stay alive while it holds a
// slot.
dtCrowdAgentParams MakeParams(NavMeshAgent& a) {
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = Sane(a.radius, 0.05f, kMaxAgentRadius, 0.5f);
  p.height = Sane(a.height, 0.1f, 100.0f, 2.0f);
  p.maxAcceleration = Sane(a.acceleration, 0.0f, 1e4f, 0.0f);
  p.maxSpeed = Sane(a.speed, 0.0f, 1e3f, 0.0f);
  // Neighbours and walls within this range steer the agent; the crowd keeps only the few nearest
  // anyway. A wider range only makes every agent of a dense pack scan more of its packmates.
  p.collisionQueryRange = p.radius * kNeighbourRadii;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if (a.obstacleAvoidanceType != ObstacleAvoidance::None) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Enum value 1 selects quality 0, the first slot that SetAvoidanceQualities fills.
    p.obstacleAvoidanceType = uint8_t(int(a.obstacleAvoidanceType) - 1);
  }
  p.userData = &a;
  return p;
}

// Four avoidance qualities, low to high (sampling divisions, rings, depth).
void SetAvoidanceQualities(dtCrowd& crowd) {
  // Copied before the loop overwrites slot 0, so the fields not set below keep the crowd's own
  // values in all four slots.
  dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
  const unsigned char table[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    params.velBias = 0.5f;
    params.adaptiveDivs = table[i][0];
    params.adaptiveRings = table[i][1];
    params.adaptiveDepth = table[i][2];
    crowd.setObstacleAvoidanceParams(i, &params);
  }
}

// The 12 triangles of a box, each wound to face out of the box.
void AppendBox(const BoxCollider& box, std::vector<Vec3>& verts, std::vector<int>& indices) {
  const Mat4 m = box.transform().localToWorld();
  const Vec3 half = box.size * 0.5f;
  auto corner = [&](float sx, float sy, float sz) {
    return Vec3(m * Vec4(box.center + half * Vec3(sx, sy, sz), 1.0f));
  };
  const Vec3 middle = Vec3(m * Vec4(box.center, 1.0f));
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      // u and v are the two axes that span the face, in cyclic order: axis 1 gives u = 2 and v =
      // 0.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vec3 quad[4];
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        Vec3 s(0);
        s[axis] = side;
        s[u] = su[k];
        s[v] = sv[k];
        quad[k] = corner(s.x, s.y, s.z);
      }
      const Vec3 faceMiddle = (quad[0] + quad[2]) * 0.5f;
      // The winding is tested in world space because it differs between opposite faces and a
      // mirrored scale reverses it. For an unscaled box the top quad's cross product already
      // points up and is kept, while the bottom one is flipped. A floor wound the wrong way would
      // not count as walkable.
      const bool flip = glm::dot(glm::cross(quad[1] - quad[0], quad[2] - quad[0]), faceMiddle - middle) < 0;
      // Faces share no vertices, so a box adds 24 vertices and 36 indices; base shifts the local
      // quad numbers past what earlier faces added.
      const int base = int(verts.size());
      for (const Vec3& q : quad) verts.push_back(q);
      const int tris[6] = {0, 1, 2, 0, 2, 3};
      for (int t = 0; t < 6; t += 3) {
        indices.push_back(base + tris[t]);
        indices.push_back(base + (flip ? tris[t + 2] : tris[t + 1]));
        indices.push_back(base + (flip ? tris[t + 1] : tris[t + 2]));
      }
    }
}

// Fills from the last digit backwards and keeps leading zeros, so file names have a fixed length:
// 0x1f ends in "001f" after twelve more zeros.
std::string HexHash(uint64_t h) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) s[size_t(i)] = digits[h & 15];
  return s;
}

}  // namespace

// Members are destroyed in reverse order, so the crowd and the query go before the mesh they point
// into. Keep the mesh declared first.
struct NavSystem::Impl {
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  dtQueryFilter filter;
  std::vector<int> islands;  // by polygon index
  int capacity = 0;
  std::vector<int> held;     // crowd indices held still for this update by velocity = 0

  // Only the polygon part of the reference is looked up, which is enough because the mesh is
  // initialised from a single tile. A null or out-of-range reference gives -1.
  int Island(dtPolyRef ref) const {
    if (!mesh || !ref) return -1;
    unsigned int salt, tile, poly;
    mesh->decodePolyId(ref, salt, tile, poly);
    return poly < islands.size() ? islands[poly] : -1;
  }
};

NavSystem::NavSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

// The system does not own its agents, and those still listed outlive it, so their links to it are
// cut here.
NavSystem::~NavSystem() {
  for (NavMeshAgent* a : agents_) {
    a->nav_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

bool NavSystem::hasNavMesh() const { return impl_->mesh != nullptr; }
// impl_->capacity keeps its old number when RecreateCrowd fails, so the crowd itself decides
// whether there is any capacity to report.
int NavSystem::crowdCapacity() const { return impl_->crowd ? impl_->capacity : 0; }

// --- building ---

bool NavSystem::BuildFromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                   const NavBuildSettings& settings) {
  // The settings are part of the hash, so the same triangles with another agent radius count as
  // another mesh. An unchanged hash returns early and leaves the crowd and its paths undisturbed.
  const uint64_t hash = ContentHash(vertices, indices, settings);
  if (hash == meshHash_ && hasNavMesh()) return true;
  if (auto it = memoryCache_.find(hash); it != memoryCache_.end()) {
    ++cacheHits_;
    // The cached bytes are copied into a by-value parameter, so InstallMesh can erase this very
    // entry on failure without losing the data it is reading.
    return InstallMesh(it->second, hash);
  }
  std::vector<unsigned char> data;
  const std::string file = cacheDir_.empty() ? std::string() : cacheDir_ + "/navmesh-" + HexHash(hash) + ".bin";
  if (!file.empty() && ReadCacheFile(file, hash, data)) {
    ++cacheHits_;
  } else {
    ++buildsRun_;
    std::string why;
    if (!BuildTileData(vertices, indices, settings, data, why)) {
      log::error("nav: cannot build the navigation mesh: {}; agents stay where they are", why);
      // A failed build also drops the previous mesh, so agents do not go on walking on geometry
      // that no longer matches.
      Clear();
      return false;
    }
    if (!file.empty()) WriteCacheFile(file, hash, data);
  }
  // The cache is emptied as a whole, not entry by entry: with 16 meshes held, the next new one
  // ends up alone. The installed mesh is unaffected because it uses its own buffer.
  if (memoryCache_.size() >= kMemoryCacheEntries) memoryCache_.clear();
  memoryCache_[hash] = data;
  return InstallMesh(std::move(data), hash);
}

bool NavSystem::BuildFromScene(int layerMask, const NavBuildSettings& settings) {
  std::vector<Vec3> verts;
  std::vector<int> indices;
  for (BoxCollider* box : world_.FindObjectsOfType<BoxCollider>()) {
    const int layer = box->gameObject().layer;
    // The range test has to come before the shift, which is undefined for a negative or too large
    // layer. A mask of 513 (bits 0 and 9) lets layers 0 and 9 through.
    if (!box->enabled() || box->isTrigger || layer < 0 || layer > 31 || !(layerMask & (1 << layer))) continue;
    if (box->gameObject().GetComponentInParent<Rigidbody>()) continue;  // moves: not level geometry
    AppendBox(*box, verts, indices);
  }
  if (indices.empty()) {
    log::error("nav: cannot build the navigation mesh: no static box colliders on the layers of mask {:#x}; "
               "agents stay where they are",
               unsigned(layerMask));
    Clear();
    return false;
  }
  return BuildFromTriangles(verts, indices, settings);
}

// Only notes the request; a second one before the build replaces the first, mask and settings
// together.
void NavSystem::RequestSceneBuild(int layerMask, const NavBuildSettings& settings) {
  sceneBuildRequested_ = true;
  requestedMask_ = layerMask;
  requestedSettings_ = settings;
}

void NavSystem::EnsureBuilt() {
  if (!sceneBuildRequested_) return;
  // Cleared before building, so a scene that cannot be built is tried and logged once per request
  // and not on every Tick.
  sceneBuildRequested_ = false;
  BuildFromScene(requestedMask_, requestedSettings_);
}

bool NavSystem::InstallMesh(std::vector<unsigned char> data, uint64_t hash) {
  Clear();
  // The mesh takes this buffer over through DT_TILE_FREE_DATA and releases it with Detour's own
  // free, so it must come from dtAlloc and not from the vector.
  auto* buffer = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
  if (!buffer) {
    log::error("nav: out of memory for the navigation mesh; agents stay where they are");
    return false;
  }
  std::memcpy(buffer, data.data(), data.size());
  impl_->mesh.reset(dtAllocNavMesh());
  const dtStatus status = impl_->mesh ? impl_->mesh->init(buffer, int(data.size()), DT_TILE_FREE_DATA) : DT_FAILURE;
  if (dtStatusFailed(status)) {
    // A failed init has not taken ownership of the buffer, so it is freed here by hand. The cache
    // entry goes too, or the next build with this hash would pick up the same unusable bytes.
    if (impl_->mesh) impl_->mesh.reset();
    dtFree(buffer);
    memoryCache_.erase(hash);
    log::error("nav: the navigation mesh data is not usable (status {:#x}); agents stay where they are", status);
    return false;
  }
  impl_->query.reset(dtAllocNavMeshQuery());
  if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh.get(), kMaxPathNodes))) {
    log::error("nav: cannot set up navigation queries; agents stay where they are");
    Clear();
    return false;
  }
  impl_->islands = FindIslands(*impl_->mesh);
  meshHash_ = hash;
  // Doubles until every registered agent fits: 100 agents give 128 slots.
  int capacity = kFirstCapacity;
  while (capacity < int(agents_.size())) capacity *= 2;
  RecreateCrowd(capacity);
  // Clear has already taken away slots and destinations, so agents start afresh from their
  // transforms, and a new mesh may warn once more about an agent that is off it.
  for (NavMeshAgent* a : agents_) {
    a->warnedOffMesh_ = false;
    PlaceAgent(*a, a->transform().position());
  }
  return impl_->crowd != nullptr;
}

// Agents stay registered, so the next InstallMesh can place them again. The crowd and query are
// released before the mesh because both point into it. A pending scene request and the memory
// cache are left alone.
void NavSystem::Clear() {
  for (NavMeshAgent* a : agents_) {
    a->crowdIndex_ = -1;
    a->hasDestination_ = false;
    a->parked_ = false;
  }
  impl_->crowd.reset();
  impl_->query.reset();
  impl_->mesh.reset();
  impl_->islands.clear();
  impl_->capacity = 0;
  meshHash_ = 0;
}

// A Detour crowd has a fixed size, so growing means building a new one and moving the agents
// across. Slot numbers may change on the way; any index or agent pointer taken earlier is stale
// afterwards.
void NavSystem::RecreateCrowd(int capacity) {
  struct Saved {
    NavMeshAgent* agent;
    Vec3 position, velocity;
  };
  std::vector<Saved> saved;
  if (impl_->crowd)
    for (NavMeshAgent* a : agents_)
      if (a->crowdIndex_ >= 0) {
        const dtCrowdAgent* ag = impl_->crowd->getAgent(a->crowdIndex_);
        saved.push_back({a, FromDt(ag->npos), FromDt(ag->vel)});
        // Reset up front, so an agent that cannot be moved, or a crowd that fails to start, leaves
        // -1 behind and not an index into the old crowd.
        a->crowdIndex_ = -1;
      }
  impl_->crowd.reset(dtAllocCrowd());
  if (!impl_->crowd || !impl_->crowd->init(capacity, kMaxAgentRadius, impl_->mesh.get())) {
    impl_->crowd.reset();
    log::error("nav: cannot set up a crowd of {} agents; agents stay where they are", capacity);
    return;
  }
  impl_->capacity = capacity;
  SetAvoidanceQualities(*impl_->crowd);
  for (const Saved& s : saved) {
    const dtCrowdAgentParams p = MakeParams(*s.agent);
    const int idx = impl_->crowd->addAgent(&s.position.x, &p);
    if (idx < 0) continue;
    s.agent->crowdIndex_ = idx;
    // addAgent starts an agent at rest; restoring its velocity keeps growth of the crowd from
    // halting everyone in mid-walk.
    dtVcopy(impl_->crowd->getEditableAgent(idx)->vel, &s.velocity.x);
    // Parked agents must not go through RequestTarget, which would clear parked_ and set them
    // walking again.
    if (s.agent->isStopped || s.agent->parked_) {
      const float zero[3] = {0, 0, 0};
      impl_->crowd->requestMoveVelocity(idx, zero);
    } else if (s.agent->hasDestination_) {
      RequestTarget(*s.agent);
    }
  }
}

// --- agents ---

void NavSystem::AddAgent(NavMeshAgent& a) {
  // The agent remembers its place in agents_, which lets RemoveAgent find it without a search.
  a.slot_ = agents_.size();
  agents_.push_back(&a);
  a.warnedOffMesh_ = false;
  EnsureBuilt();
  if (impl_->crowd) PlaceAgent(a, a.transform().position());
}

void NavSystem::RemoveAgent(NavMeshAgent& a) {
  UnplaceAgent(a);
  if (a.slot_ < agents_.size() && agents_[a.slot_] == &a) {
    // The last agent fills the gap, so removing slot 1 of 4 moves slot 3 to slot 1 and list order
    // is not kept. The identity test above makes a repeated removal harmless to the list.
    agents_[a.slot_] = agents_.back();
    agents_[a.slot_]->slot_ = a.slot_;
    agents_.pop_back();
  }
  a.hasDestination_ = false;
  a.parked_ = false;
}

// Snaps the point to the nearest polygon within placementExtents and takes a crowd slot there.
// Success clears the destination, so a caller that wants to keep it must save it first and request
// it again, as Tick does.
bool NavSystem::PlaceAgent(NavMeshAgent& a, const Vec3& at) {
  if (!impl_->crowd) return false;
  dtPolyRef ref = 0;
  Vec3 nearest = at;
  if (Finite(at))
    impl_->query->findNearestPoly(&at.x, &placementExtents.x, &impl_->filter, &ref, &nearest.x);
  // A point that is not finite skips the search and ends up here too, with ref still 0.
  if (!ref) {
    if (!a.warnedOffMesh_)
      log::warn("nav: agent '{}' at ({:.2f}, {:.2f}, {:.2f}) is not on the navigation mesh; it stays put",
                a.gameObject().name, at.x, at.y, at.z);
    a.warnedOffMesh_ = true;
    return false;
  }
  const dtCrowdAgentParams p = MakeParams(a);
  int idx = impl_->crowd->addAgent(&nearest.x, &p);
  // A negative index means the crowd is full. RecreateCrowd replaces impl_->crowd and can leave it
  // null, hence the check before the second try.
  if (idx < 0) {
    RecreateCrowd(impl_->capacity * 2);
    if (!impl_->crowd) return false;
    idx = impl_->crowd->addAgent(&nearest.x, &p);
  }
  if (idx < 0) return false;
  a.crowdIndex_ = idx;
  a.applied_ = {a.speed, a.acceleration, a.radius, a.height, a.obstacleAvoidanceType};
  // These records make the next Tick see no edit: neither a teleport nor a velocity set by game
  // code. stopApplied_ goes back to false so that Tick sends the stop again for an agent with
  // isStopped set.
  a.writtenPosition_ = a.transform().position();
  a.writtenVelocity_ = a.velocity = Vec3(0);
  a.stopApplied_ = false;
  a.parked_ = false;
  a.hasDestination_ = false;
  return true;
}

void NavSystem::UnplaceAgent(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
}

// Needs a live crowd and a valid crowdIndex_, with destination_ and destinationRef_ already set.
bool NavSystem::RequestTarget(NavMeshAgent& a) {
  a.parked_ = false;
  return impl_->crowd->requestMoveTarget(a.crowdIndex_, dtPolyRef(a.destinationRef_), &a.destination_.x);
}

// Snaps the target to the mesh and accepts it only if it can be reached. A refusal returns before
// the stored destination is touched, so an agent already walking keeps its old goal.
bool NavSystem::SetAgentDestination(NavMeshAgent& a, const Vec3& target) {
  auto refuse = [&](const char* why) {
    // Game code may retry every frame: one line per distinct refused point.
    const bool repeat = a.refusedBefore_ && (glm::all(glm::equal(target, a.lastRefused_)) ||
                                             (!Finite(target) && !Finite(a.lastRefused_)));
    // Two points that are not finite count as the same one, since NaN does not equal itself and
    // would otherwise be logged on every retry.
    if (!repeat)
      log::warn("nav: agent '{}': destination ({}, {}, {}) refused: {}", a.gameObject().name, target.x, target.y,
                target.z, why);
    a.lastRefused_ = target;
    a.refusedBefore_ = true;
    return false;
  };
  if (!Finite(target)) return refuse("not a finite point");
  EnsureBuilt();
  if (a.crowdIndex_ < 0) return refuse("the agent is not on a navigation mesh");
  // Compared with the raw target, not the snapped one, so repeating a call with the same point
  // does not restart the path.
  if (a.hasDestination_ && glm::distance(target, a.requested_) < 1e-4f) return true;
  dtPolyRef ref = 0;
  Vec3 nearest = target;
  impl_->query->findNearestPoly(&target.x, &destinationExtents.x, &impl_->filter, &ref, &nearest.x);
  if (!ref) return refuse("no navigation mesh within the search box");
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  // Checked here because Detour can answer an unreachable target with a partial path, which would
  // send the agent to the nearest dead end.
  if (impl_->Island(ref) != impl_->Island(ag->corridor.getFirstPoly()))
    return refuse("unreachable from where the agent stands");
  a.requested_ = target;
  a.destination_ = nearest;
  a.destinationRef_ = ref;
  a.hasDestination_ = true;
  a.refusedBefore_ = false;
  // A stopped agent only stores the target; Tick requests it once isStopped is cleared.
  if (!a.isStopped) RequestTarget(a);
  else a.parked_ = false;
  return true;
}

void NavSystem::ResetAgentPath(NavMeshAgent& a) {
  a.hasDestination_ = false;
  a.parked_ = false;
  if (a.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(a.crowdIndex_);
}

bool NavSystem::WarpAgent(NavMeshAgent& a, const Vec3& position) {
  if (!Finite(position)) {
    log::warn("nav: agent '{}': Warp to a point that is not finite; ignored", a.gameObject().name);
    return false;
  }
  EnsureBuilt();
  // The old slot is given up before the new place is known, so a warp off the mesh returns false
  // and leaves the agent out of the crowd.
  UnplaceAgent(a);
  a.warnedOffMesh_ = false;
  if (!PlaceAgent(a, position)) return false;
  const Vec3 at = FromDt(impl_->crowd->getAgent(a.crowdIndex_)->npos);
  if (a.updatePosition) {
    a.transform().SetPosition(at + Vec3(0, a.baseOffset, 0));
    // Read back from the transform so that Tick compares against exactly what it stores and does
    // not take the warp for a move by game code.
    a.writtenPosition_ = a.transform().position();
  }
  return true;
}

float NavSystem::AgentRemainingDistance(const NavMeshAgent& a) const {
  if (!a.hasDestination_ || a.crowdIndex_ < 0 || !impl_->crowd) return 0;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  const Vec3 pos = FromDt(ag->npos);
  // Without a valid path and corners to follow, the straight line to the destination stands in for
  // the path length.
  if (a.parked_ || a.isStopped || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
    return glm::distance(pos, a.destination_);
  float d = 0;
  Vec3 prev = pos;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 c = FromDt(&ag->cornerVerts[i * 3]);
    d += glm::distance(prev, c);
    prev = c;
  }
  // The crowd knows only the next few corners. If the last one is not the path's end, the rest is
  // taken as a straight line, so legs of 3 m and 4 m plus 5 m beyond give 12 m, a low estimate if
  // more turns follow.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::distance(prev, a.destination_);
  return d;
}

Vec3 NavSystem::AgentPosition(const NavMeshAgent& a) const {
  if (a.crowdIndex_ < 0 || !impl_->crowd) return a.transform().position();
  return FromDt(impl_->crowd->getAgent(a.crowdIndex_)->npos);
}

NavMeshHit NavSystem::SamplePosition(const Vec3& position, float maxDistance) {
  NavMeshHit out;
  EnsureBuilt();
  // Written as a negated comparison so that a NaN distance is rejected as well.
  if (!impl_->query || !Finite(position) || !(maxDistance > 0) || !std::isfinite(maxDistance)) return out;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  Vec3 nearest = position;
  impl_->query->findNearestPoly(&position.x, ext, &impl_->filter, &ref, &nearest.x);
  if (!ref) return out;
  out.distance = glm::distance(position, nearest);
  // The search box reaches past maxDistance at its corners: with 1 m, a point offset by 0.9 m on
  // two axes is found at about 1.27 m and is no hit, though position and distance are still filled
  // in.
  out.hit = out.distance <= maxDistance;
  out.position = nearest;
  return out;
}

// Sends parameters only when a field differs from what was last applied. Force is for slots whose
// crowd copy was changed without touching applied_, as Tick does for held agents.
void NavSystem::ApplyParams(NavMeshAgent& a, bool force) {
  const NavMeshAgent::Params now{a.speed, a.acceleration, a.radius, a.height, a.obstacleAvoidanceType};
  if (!force && now == a.applied_) return;
  const dtCrowdAgentParams p = MakeParams(a);
  impl_->crowd->updateAgentParameters(a.crowdIndex_, &p);
  a.applied_ = now;
}

void NavSystem::Tick(float dt) {
  EnsureBuilt();
  // Fetched after EnsureBuilt, which may replace the crowd.
  dtCrowd* crowd = impl_->crowd.get();
  if (!crowd || !(dt > 0) || !std::isfinite(dt)) return;
  const float zero[3] = {0, 0, 0};
  impl_->held.clear();

  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& a = *agents_[i];
    if (a.crowdIndex_ < 0) continue;
    // Moved by game code (a push back, a teleport): the agent continues from there.
    if (a.updatePosition) {
      const Vec3 p = a.transform().position();
      if (glm::distance(p, a.writtenPosition_) > kTeleportDistance) {
        const bool had = a.hasDestination_;
        const Vec3 requested = a.requested_, dest = a.destination_;
        const uint64_t ref = a.destinationRef_;
        // Freeing the slot first means PlaceAgent finds room even in a full crowd. Growing it here
        // would invalidate the crowd pointer this loop holds.
        UnplaceAgent(a);
        if (!PlaceAgent(a, p - Vec3(0, a.baseOffset, 0))) continue;
        if (had) {
          a.hasDestination_ = true;
          a.requested_ = requested;
          a.destination_ = dest;
          a.destinationRef_ = ref;
          if (!a.isStopped) RequestTarget(a);
        }
      }
    }
    ApplyParams(a, false);
    if (a.isStopped != a.stopApplied_) {
      a.stopApplied_ = a.isStopped;
      if (a.isStopped) crowd->requestMoveVelocity(a.crowdIndex_, zero);
      else if (a.hasDestination_) RequestTarget(a);
    }
    // writtenVelocity_ is what the last update wrote, so a difference means game code set the
    // velocity.
    if (a.velocity != a.writtenVelocity_ && Finite(a.velocity)) {
      dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
      dtVcopy(ag->vel, &a.velocity.x);
      if (a.velocity == Vec3(0)) {
        // Held for this update: no speed to accelerate with.
        dtCrowdAgentParams p = ag->params;
        p.maxSpeed = 0;
        crowd->updateAgentParameters(a.crowdIndex_, &p);
        impl_->held.push_back(a.crowdIndex_);
      }
    }
  }

  crowd->update(dt, nullptr);

  // Held agents get their real speed back after the update: one with speed 3.5 ran this update
  // with a limit of 0. applied_ still says 3.5, so the resend must be forced.
  for (int idx : impl_->held) {
    dtCrowdAgent* ag = crowd->getEditableAgent(idx);
    auto* a = static_cast<NavMeshAgent*>(ag->params.userData);
    ApplyParams(*a, true);
  }
  for (NavMeshAgent* ap : agents_) {
    NavMeshAgent& a = *ap;
    if (a.crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    const Vec3 pos = FromDt(ag->npos);
    const Vec3 vel = FromDt(ag->vel);
    Transform& t = a.transform();
    if (a.updatePosition) {
      t.SetPosition(pos + Vec3(0, a.baseOffset, 0));
      a.writtenPosition_ = t.position();
    }
    a.velocity = a.writtenVelocity_ = vel;
    // The squared limit stands for 0.1 m/s on the ground plane; below it the heading is kept, as
    // the direction of so small a velocity is unsteady.
    if (a.updateRotation && vel.x * vel.x + vel.z * vel.z > 0.01f) {
      const Vec3 f = t.forward();
      const float current = std::atan2(f.x, f.z);
      float delta = std::atan2(vel.x, vel.z) - current;
      // Wraps the turn to the shorter way round: from 170 to -170 degrees the raw difference is
      // -340, which becomes 20.
      delta = std::remainder(delta, 2.0f * float(M_PI));
      const float step = glm::radians(std::max(a.angularSpeed, 0.0f)) * dt;
      delta = std::clamp(delta, -step, step);
      // The rotation is rebuilt from yaw alone, so any pitch or roll on the transform is dropped.
      t.SetRotation(glm::angleAxis(current + delta, Vec3(0, 1, 0)));
    }
    // Arrival: brake and hold once within the stopping distance; resume if pushed well away.
    if (a.hasDestination_ && !a.isStopped) {
      if (!a.parked_) {
        if (AgentRemainingDistance(a) <= std::max(a.stoppingDistance, 0.0f) + 1e-3f) {
          crowd->requestMoveVelocity(a.crowdIndex_, zero);
          a.parked_ = true;
        }
      } else if (glm::distance(pos, a.destination_) > std::max(a.stoppingDistance, 0.0f) + std::max(a.radius, 0.5f)) {
        // Resuming needs more distance than parking, so small pushes do not toggle the agent: with
        // stopping distance 1 and radius 0.4 it parks within 1.001 m and resumes beyond 1.5 m.
        RequestTarget(a);
      }
    }
  }
}

// --- NavMeshSurface ---

void NavMeshSurface::OnEnable() { world().GetOrAddSystem<NavSystem>().RequestSceneBuild(layerMask, settings); }

void NavMeshSurface::OnDestroy() {
  // GetSystem is used so that teardown does not create a system. The tile data stays in the memory
  // cache for a reload.
  if (NavSystem* nav = world().GetSystem<NavSystem>()) nav->Clear();
}

}  // namespace ash
