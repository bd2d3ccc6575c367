#pragma once
// Shared between the nav sources; not part of the module's interface.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>
#include <vector>

#include "engine/nav/nav_system.h"

namespace ash::nav_detail {

// The crowd's settings, shared with the benchmark's raw crowd so that both do the same work.
constexpr float kMaxAgentRadius = 2.0f;  // m; larger radii are clamped
constexpr float kNeighbourRadii = 8.0f;  // neighbours and walls are looked for within this many radii

struct NavMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// Voxelises the triangles into Detour tile data. On failure returns false with `why` set.
bool BuildTileData(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const NavBuildSettings& s,
                   std::vector<unsigned char>& out, std::string& why);

uint64_t ContentHash(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const NavBuildSettings& s);
uint64_t Fnv1a(const void* data, size_t size, uint64_t h = 1469598103934665603ull);

// Disk cache files: a small header (magic, hash, size, checksum) then the tile data.
bool ReadCacheFile(const std::string& path, uint64_t hash, std::vector<unsigned char>& out);
void WriteCacheFile(const std::string& path, uint64_t hash, const std::vector<unsigned char>& data);

// Connected polygon groups of the single tile, by polygon index.
std::vector<int> FindIslands(const dtNavMesh& mesh);

}  // namespace ash::nav_detail
