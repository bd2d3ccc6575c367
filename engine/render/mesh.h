#pragma once
// Meshes made in code: boxes (sharp or rounded), spheres, capsules (even or tapered), cylinders
// and cones, tori, lathed profiles, planes and composites of them. CPU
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
  // Multiplies the material colour; one colour a triangle (the renderer takes its last vertex's,
  // unblended): meshes colour whole parts, as Combine does.
  uint8_t color[4] = {255, 255, 255, 255};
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
  // A box whose edges and corners are rounded with `radius` (clamped to half the smallest edge);
  // `segments` steps per rounded edge (1: a chamfer). 24 * (segments + 1)^2 vertices at most.
  static std::shared_ptr<Mesh> RoundedBox(const Vec3& size, float radius, int segments = 2);
  // Along y: a capsule whose top cap has `radiusTop` and bottom cap `radiusBottom`, joined by the
  // cone that touches both (a limb: thigh, forearm, tail). Total height includes both caps.
  static std::shared_ptr<Mesh> TaperedCapsule(float radiusTop, float radiusBottom, float height, int segments = 12);
  // Along y: a cylinder whose radii differ at the ends (0 at one end: a cone), flat caps where
  // the radius is above 0.
  static std::shared_ptr<Mesh> Frustum(float radiusBottom, float radiusTop, float height, int segments = 16);
  // In the xz plane around y: `radius` to the middle of the tube, `tube` the tube's radius.
  static std::shared_ptr<Mesh> Torus(float radius = 0.5f, float tube = 0.1f, int segments = 16, int sides = 8);
  // A profile turned about y: points (radius >= 0, y) from the top down; normals are smoothed
  // along the profile. Open where the profile ends off the axis.
  static std::shared_ptr<Mesh> Lathe(const std::vector<Vec2>& profile, int segments = 16);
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
  // A part that runs from `a` to `b`: a tapered capsule with radius `radiusA` round a and
  // `radiusB` round b (white, no surface of its own).
  static Part Segment(const Vec3& a, const Vec3& b, float radiusA, float radiusB, int segments = 10);

 private:
  Bounds bounds_;
};
using MeshPtr = std::shared_ptr<Mesh>;

// Collects coloured parts for one combined mesh: the recipes of models made in code read as a
// list of placed shapes. Unit spheres are shared between the parts of one builder.
class MeshBuilder {
 public:
  MeshBuilder& Add(std::shared_ptr<const Mesh> mesh, const Mat4& transform, const Color& color,
                   Surface surface = Surface::None);
  // A limb piece from `a` to `b` (Mesh::Segment).
  MeshBuilder& Bone(const Vec3& a, const Vec3& b, float radiusA, float radiusB, const Color& color,
                    Surface surface = Surface::None, int segments = 10);
  // An ellipsoid with half-axes `radii` at `centre`, turned by `euler` (degrees).
  MeshBuilder& Ball(const Vec3& centre, const Vec3& radii, const Color& color, Surface surface = Surface::None,
                    const Vec3& euler = Vec3(0.0f), int segments = 12);
  // A box of `size` at `centre`, turned by `euler` (degrees), edges rounded by `round` metres.
  MeshBuilder& Block(const Vec3& centre, const Vec3& size, const Color& color, Surface surface = Surface::None,
                     const Vec3& euler = Vec3(0.0f), float round = 0);
  MeshPtr Build(const std::string& name) const { return Mesh::Combine(parts, name); }
  std::vector<Mesh::Part> parts;

 private:
  std::vector<std::pair<int, MeshPtr>> spheres_;  // unit spheres by segment count
};

// Matrix helper for composite parts: translate, rotate (Euler degrees), scale.
Mat4 TRS(const Vec3& position, const Vec3& eulerDegrees = Vec3(0.0f), const Vec3& scale = Vec3(1.0f));

}  // namespace ash
