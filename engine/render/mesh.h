#pragma once
// Meshes made in code: boxes, spheres, capsules, cylinders, planes and composites of them. CPU
// data only; the renderer uploads a mesh once (again only when `version` changes) and frees it
// when the last reference is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/surfaces.h"
#include "engine/ui/ui.h"

namespace ash {

struct Bounds {
  Vec3 min{0.0f}, max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  void Encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // The box around this one after `m` (a world matrix).
  Bounds Transformed(const Mat4& m) const;
};

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0.0f};
  uint8_t color[4] = {255, 255, 255, 255};  // multiplies the material colour
  Surface surface = Surface::None;           // this vertex's surface detail; None: the material's
  uint8_t pad[3] = {0, 0, 0};
};

class Mesh {
 public:
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, clockwise seen from outside (left-handed, +z forward)
  uint64_t version = 1;           // bump after changing the data

  Bounds bounds() const { return bounds_; }
  void RecalculateBounds();

  // All primitives are centred on the origin unless said otherwise; sizes in metres.
  static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1.0f));
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16);
  // Along y: total height includes the two half-sphere caps.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
  // In the xz plane facing +y.
  static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1);

  // One mesh from several placed parts, each with a vertex colour: a low-poly model in one draw.
  struct Part {
    std::shared_ptr<const Mesh> mesh;
    Mat4 transform{1.0f};
    Color color = Color::white();
    Surface surface = Surface::None;  // e.g. Skin for the head and hands, Cloth for the coat
  };
  static std::shared_ptr<Mesh> Combine(const std::vector<Part>& parts, const std::string& name = "combined");

 private:
  Bounds bounds_;
};
using MeshPtr = std::shared_ptr<Mesh>;

// Matrix helper for composite parts: translate, rotate (Euler degrees), scale.
Mat4 TRS(const Vec3& position, const Vec3& eulerDegrees = Vec3(0.0f), const Vec3& scale = Vec3(1.0f));

}  // namespace ash
