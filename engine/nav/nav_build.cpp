/*
 * Turns triangles into the bytes of one Detour tile, keeps such bytes in a checked disk file, and
 * sorts a mesh's polygons into connected groups. BuildTileData validates its input, then runs the
 * Recast stages in a fixed order, each working on the result of the one before. A failed build
 * returns false with a reason, while trouble with the cache costs at most a log line. The
 * functions share no mutable state.
 */
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/nav/nav_internal.h"

namespace ash::nav_detail {

namespace {

constexpr char kCacheMagic[8] = {'A', 'S', 'H', 'N', 'A', 'V', '1', '\0'};
// At a cellSize of 0.25 m this allows 4000 x 4000 columns, a square of 1 km a side.
constexpr long long kMostCells = 16'000'000;  // voxel columns a solo mesh may use

// Owns the intermediate results, so every early return in BuildTileData frees them. Stages not
// reached leave null pointers, which the rcFree functions accept.
struct Recast {
  rcContext ctx{false};
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~Recast() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Passing one result in as the next call's h chains buffers, as if they were hashed end to end. A
// size of 0 returns h unchanged.
uint64_t Fnv1a(const void* data, size_t size, uint64_t h) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Covers the raw bytes of vertices, indices and settings, so reordering the triangles also changes
// the hash. A new setting that shapes the mesh must join `fields`, or files built with its old
// value would still match.
uint64_t ContentHash(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const NavBuildSettings& s) {
  uint64_t h = Fnv1a(vertices.data(), vertices.size() * sizeof(Vec3));
  h = Fnv1a(indices.data(), indices.size() * sizeof(int), h);
  const float fields[] = {s.cellSize,      s.cellHeight,      s.agentHeight,     s.agentRadius,
                          s.agentMaxClimb, s.agentMaxSlope,   s.regionMinSize,   s.regionMergeSize,
                          s.edgeMaxLength, s.edgeMaxError,    s.detailSampleDistance, s.detailSampleMaxError};
  return Fnv1a(fields, sizeof(fields), h);
}

bool BuildTileData(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const NavBuildSettings& s,
                   std::vector<unsigned char>& out, std::string& why) {
  if (std::string bad = s.Validate(); !bad.empty()) {
    why = bad;
    return false;
  }
  if (indices.size() % 3 != 0) {
    why = "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    return false;
  }
  if (vertices.empty() || indices.empty()) {
    why = "no triangles were given";
    return false;
  }
  // A NaN or infinity would spoil the bounds, and with them the grid size.
  for (size_t i = 0; i < vertices.size(); ++i)
    if (!Finite(vertices[i])) {
      why = "vertex " + std::to_string(i) + " is not a finite point";
      return false;
    }
  // Recast follows the indices unchecked, so a bad one would read outside the vertex array.
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || size_t(indices[i]) >= vertices.size()) {
      why = "index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is outside the " +
            std::to_string(vertices.size()) + " vertices";
      return false;
    }

  // Reads the vertices as packed x, y, z floats, which needs a Vec3 of exactly three floats.
  const float* verts = &vertices[0].x;
  const int nverts = int(vertices.size());
  const int ntris = int(indices.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, erring towards a bigger agent that climbs
  // less. With ch 0.2, a height of 1.9 gives ceil(9.5) = 10 voxels and a climb of 0.5 gives
  // floor(2.5) = 2.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  // Metres to whole cells: 12 m at cs 0.25 is 48. Less than one cell becomes 0, and Recast then
  // splits no edges by length.
  cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings are side lengths in cells, but Recast wants areas: 8 becomes 64 cells.
  cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
  // Detour's own limit on vertices per polygon.
  cfg.maxVertsPerPoly = 6;
  // Cells to metres: 6 at cs 0.25 samples every 1.5 m. Under 0.9, negative values included, 0
  // turns the extra height samples off.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Widened before multiplying, as the product can overflow an int: 60000 x 60000 is 3.6 billion.
  if (cfg.width <= 0 || cfg.height <= 0 || (long long)cfg.width * cfg.height > kMostCells) {
    why = "the geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
          " cells; raise cellSize (at most " + std::to_string(kMostCells) + " cells)";
    return false;
  }

  Recast rc;
  rc.solid = rcAllocHeightfield();
  if (!rc.solid || !rcCreateHeightfield(&rc.ctx, *rc.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    why = "out of memory for the height field";
    return false;
  }
  // Areas start at 0, not walkable; the next call marks triangles whose upward normal is within
  // the slope limit. Winding therefore matters: a floor wound to face down stays unwalkable.
  std::vector<unsigned char> areas(size_t(ntris), 0);
  rcMarkWalkableTriangles(&rc.ctx, cfg.walkableSlopeAngle, verts, nverts, indices.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&rc.ctx, verts, nverts, indices.data(), areas.data(), ntris, *rc.solid,
                            cfg.walkableClimb)) {
    why = "rasterising the triangles failed";
    return false;
  }
  // Order matters: the first filter makes low obstacles such as kerbs walkable, then the other two
  // remove ledges and spans without headroom, including any the first let in.
  rcFilterLowHangingWalkableObstacles(&rc.ctx, cfg.walkableClimb, *rc.solid);
  rcFilterLedgeSpans(&rc.ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid);
  rcFilterWalkableLowHeightSpans(&rc.ctx, cfg.walkableHeight, *rc.solid);

  rc.chf = rcAllocCompactHeightfield();
  if (!rc.chf || !rcBuildCompactHeightfield(&rc.ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid, *rc.chf)) {
    why = "building the compact height field failed";
    return false;
  }
  // Erosion pulls the area back from walls and drops by the agent's radius, so its centre can
  // follow the mesh edge. It must precede the distance field, from which the regions are grown.
  // The 0 is the border size, which a single tile does not need.
  if (!rcErodeWalkableArea(&rc.ctx, cfg.walkableRadius, *rc.chf) || !rcBuildDistanceField(&rc.ctx, *rc.chf) ||
      !rcBuildRegions(&rc.ctx, *rc.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    why = "partitioning the walkable area into regions failed";
    return false;
  }
  rc.cset = rcAllocContourSet();
  if (!rc.cset || !rcBuildContours(&rc.ctx, *rc.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rc.cset)) {
    why = "tracing the region outlines failed";
    return false;
  }
  if (rc.cset->nconts == 0) {
    why = "no walkable surface: nothing faces up within agentMaxSlope with agentHeight of clearance";
    return false;
  }
  rc.pmesh = rcAllocPolyMesh();
  if (!rc.pmesh || !rcBuildPolyMesh(&rc.ctx, *rc.cset, cfg.maxVertsPerPoly, *rc.pmesh)) {
    why = "building polygons failed";
    return false;
  }
  rc.dmesh = rcAllocPolyMeshDetail();
  if (!rc.dmesh ||
      !rcBuildPolyMeshDetail(&rc.ctx, *rc.pmesh, *rc.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *rc.dmesh)) {
    why = "building the height detail failed";
    return false;
  }
  if (rc.pmesh->npolys == 0) {
    why = "no walkable polygons";
    return false;
  }
  // Vertex numbers are 16 bits wide and 0xffff marks an unused slot. Detour would refuse such a
  // mesh without giving a reason.
  if (rc.pmesh->nverts >= 0xffff) {
    why = "the mesh has " + std::to_string(rc.pmesh->nverts) + " vertices (at most 65534); raise cellSize";
    return false;
  }
  // Recast leaves the flags at 0, and Detour's default filter skips polygons with no flag set.
  for (int i = 0; i < rc.pmesh->npolys; ++i) rc.pmesh->flags[i] = rc.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  // Fields not set below, such as off-mesh links and the tile's position, must read as zero.
  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  p.verts = rc.pmesh->verts;
  p.vertCount = rc.pmesh->nverts;
  p.polys = rc.pmesh->polys;
  p.polyAreas = rc.pmesh->areas;
  p.polyFlags = rc.pmesh->flags;
  p.polyCount = rc.pmesh->npolys;
  p.nvp = rc.pmesh->nvp;
  p.detailMeshes = rc.dmesh->meshes;
  p.detailVerts = rc.dmesh->verts;
  p.detailVertsCount = rc.dmesh->nverts;
  p.detailTris = rc.dmesh->tris;
  p.detailTriCount = rc.dmesh->ntris;
  // These three are in metres, unlike the voxel counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, rc.pmesh->bmin);
  rcVcopy(p.bmax, rc.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size) || !data) {
    why = "packing the Detour mesh data failed";
    return false;
  }
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

// Returns true only if magic, hash, size and checksum all agree. A file that cannot be opened is
// passed over without a log line.
bool ReadCacheFile(const std::string& path, uint64_t hash, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char magic[8];
  uint64_t fileHash = 0, size = 0, checksum = 0;
  in.read(magic, 8);
  in.read(reinterpret_cast<char*>(&fileHash), 8);
  in.read(reinterpret_cast<char*>(&size), 8);
  in.read(reinterpret_cast<char*>(&checksum), 8);
  // The stream is tested first, since a short read leaves magic unfilled. The size limit of 1 GiB
  // holds before the resize, so a garbled header cannot demand a huge buffer.
  if (!in || std::memcmp(magic, kCacheMagic, 8) != 0 || fileHash != hash || size == 0 || size > (1ull << 30)) {
    log::warn("nav: cache file '{}' is not a mesh of this content; it is rebuilt", path);
    return false;
  }
  out.resize(size);
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size));
  if (!in || Fnv1a(out.data(), out.size()) != checksum) {
    log::warn("nav: cache file '{}' is truncated or damaged; it is rebuilt", path);
    out.clear();
    return false;
  }
  return true;
}

// Writes a temporary file in the same directory and renames it over `path`, so the target is never
// rewritten in place. The header takes 32 bytes, in the order ReadCacheFile expects.
void WriteCacheFile(const std::string& path, uint64_t hash, const std::vector<unsigned char>& data) {
  std::error_code ec;
  // An error here is not checked, because it shows up when the file cannot be written.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp" + std::to_string(getpid());  // one per process: runs may race
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    const uint64_t size = data.size(), checksum = Fnv1a(data.data(), data.size());
    f.write(kCacheMagic, 8);
    f.write(reinterpret_cast<const char*>(&hash), 8);
    f.write(reinterpret_cast<const char*>(&size), 8);
    f.write(reinterpret_cast<const char*>(&checksum), 8);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(size));
    if (!f) {
      log::warn("nav: cannot write the mesh cache '{}'; the mesh stays in memory only", tmp);
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) log::warn("nav: cannot move the mesh cache into '{}': {}", path, ec.message());
}

// Flood fill over the polygon links: each polygon without a number starts a new island and passes
// its number to all it reaches. With links 0-1, 1-3 and 2-4 the result is {0, 0, 1, 0, 1}. A mesh
// without tile data gives an empty list.
std::vector<int> FindIslands(const dtNavMesh& mesh) {
  const dtMeshTile* tile = mesh.getTile(0);
  if (!tile || !tile->header) return {};
  const int n = tile->header->polyCount;
  std::vector<int> island(size_t(n), -1);
  std::vector<int> stack;
  int next = 0;
  for (int start = 0; start < n; ++start) {
    if (island[size_t(start)] >= 0) continue;
    island[size_t(start)] = next;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      for (unsigned int l = tile->polys[p].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        unsigned int salt, it, ip;
        // Only the polygon index is needed, as the mesh has a single tile.
        mesh.decodePolyId(tile->links[l].ref, salt, it, ip);
        if (int(ip) < n && island[ip] < 0) {
          // Numbered when pushed rather than when popped, so no polygon is stacked twice.
          island[ip] = next;
          stack.push_back(int(ip));
        }
      }
    }
    ++next;
  }
  return island;
}

}  // namespace ash::nav_detail

namespace ash {

// Returns the first rule broken, or an empty string if all hold. BuildTileData relies on this
// before dividing by the cell sizes.
std::string NavBuildSettings::Validate() const {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  if (!positive(cellSize)) return "cellSize must be > 0 (m)";
  if (!positive(cellHeight)) return "cellHeight must be > 0 (m)";
  if (!positive(agentHeight)) return "agentHeight must be > 0 (m)";
  if (!std::isfinite(agentRadius) || agentRadius < 0) return "agentRadius must be >= 0 (m)";
  if (!std::isfinite(agentMaxClimb) || agentMaxClimb < 0) return "agentMaxClimb must be >= 0 (m)";
  // The negated form also refuses NaN, for which both comparisons are false.
  if (!(agentMaxSlope > 0 && agentMaxSlope < 90)) return "agentMaxSlope must be in (0, 90) degrees";
  if (!std::isfinite(regionMinSize) || regionMinSize < 0) return "regionMinSize must be >= 0 (cells)";
  if (!std::isfinite(regionMergeSize) || regionMergeSize < 0) return "regionMergeSize must be >= 0 (cells)";
  if (!std::isfinite(edgeMaxLength) || edgeMaxLength < 0) return "edgeMaxLength must be >= 0 (m)";
  if (!positive(edgeMaxError)) return "edgeMaxError must be > 0 (cells)";
  // Negative values pass, since BuildTileData treats them as sampling turned off.
  if (!std::isfinite(detailSampleDistance)) return "detailSampleDistance must be finite";
  if (!std::isfinite(detailSampleMaxError) || detailSampleMaxError < 0) return "detailSampleMaxError must be >= 0";
  return {};
}

}  // namespace ash
