#include "engine/render/mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace ash {

namespace {
constexpr float kPi = 3.14159265358979f;

// Appends a triangle wound clockwise as seen from the side `outward` points to (the renderer's
// front faces).
void Triangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
  const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  MeshVertex v;
  v.position = p;
  v.normal = n;
  v.uv = uv;
  m.vertices.push_back(v);
  return uint32_t(m.vertices.size() - 1);
}

// Rings of a sphere-like surface: ring i at polar angle pi*i/rings; yOffset moves a ring.
void LatLong(Mesh& m, float radius, int segments, const std::vector<std::pair<float, float>>& rings) {
  const uint32_t base = uint32_t(m.vertices.size());
  for (const auto& [theta, yOffset] : rings)
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * float(s) / float(segments);
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      AddVertex(m, n * radius + Vec3(0, yOffset, 0), n, {float(s) / float(segments), theta / kPi});
    }
  const uint32_t row = uint32_t(segments + 1);
  for (uint32_t r = 0; r + 1 < rings.size(); ++r)
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      const uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
      const Vec3 out = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[d].normal;
      Triangle(m, a, c, d, out);
      Triangle(m, a, d, b, out);
    }
}
}  // namespace

Bounds Bounds::Transformed(const Mat4& m) const {
  const Vec3 c = Vec3(m * Vec4(center(), 1.0f));
  const Vec3 e = extents();
  Vec3 ext{0.0f};
  for (int i = 0; i < 3; ++i)
    ext[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
  return {c - ext, c + ext};
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  bounds_ = {vertices[0].position, vertices[0].position};
  for (const MeshVertex& v : vertices) bounds_.Encapsulate(v.position);
}

MeshPtr Mesh::Box(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  const Vec3 h = size * 0.5f;
  const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  const Vec3 faces[6][3] = {{X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X}};  // n, u, v
  for (const auto& f : faces) {
    const Vec3 n = f[0], u = f[1] * h, v = f[2] * h, c = n * h;
    const uint32_t i0 = AddVertex(*m, c - u - v, n, {0, 0});
    AddVertex(*m, c + u - v, n, {1, 0});
    AddVertex(*m, c + u + v, n, {1, 1});
    AddVertex(*m, c - u + v, n, {0, 1});
    Triangle(*m, i0, i0 + 1, i0 + 2, n);
    Triangle(*m, i0, i0 + 2, i0 + 3, n);
  }
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Sphere(float radius, int segments) {
  segments = std::max(segments, 4);
  auto m = std::make_shared<Mesh>();
  m->name = "sphere";
  const int rings = segments / 2;
  std::vector<std::pair<float, float>> r;
  for (int i = 0; i <= rings; ++i) r.push_back({kPi * float(i) / float(rings), 0.0f});
  LatLong(*m, radius, segments, r);
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Capsule(float radius, float height, int segments) {
  segments = std::max(segments, 4) & ~1;  // even: the equator is a ring
  auto m = std::make_shared<Mesh>();
  m->name = "capsule";
  const float half = std::max(0.0f, height * 0.5f - radius);
  const int rings = segments / 2;  // per full sphere; the equator ring is doubled
  std::vector<std::pair<float, float>> r;
  for (int i = 0; i <= rings; ++i) {
    const float theta = kPi * float(i) / float(rings);
    if (2 * i <= rings) r.push_back({theta, half});
    if (2 * i >= rings) r.push_back({theta, -half});
  }
  LatLong(*m, radius, segments, r);
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "cylinder";
  const float h = height * 0.5f;
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2 * kPi * float(s) / float(segments);
    const Vec3 n{std::cos(phi), 0, std::sin(phi)};
    AddVertex(*m, n * radius + Vec3(0, h, 0), n, {float(s) / float(segments), 0});
    AddVertex(*m, n * radius - Vec3(0, h, 0), n, {float(s) / float(segments), 1});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = uint32_t(2 * s), b = a + 1, c = a + 2, d = a + 3;
    const Vec3 out = m->vertices[a].normal + m->vertices[c].normal;
    Triangle(*m, a, b, d, out);
    Triangle(*m, a, d, c, out);
  }
  for (float side : {1.0f, -1.0f}) {
    const Vec3 n{0, side, 0};
    const uint32_t centre = AddVertex(*m, Vec3(0, h * side, 0), n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * float(s) / float(segments);
      AddVertex(*m, Vec3(std::cos(phi) * radius, h * side, std::sin(phi) * radius), n,
                {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int s = 0; s < segments; ++s) Triangle(*m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s), n);
  }
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  const int n = subdivisions;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float u = float(x) / float(n), v = float(z) / float(n);
      AddVertex(*m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u * width, v * depth});
    }
  const uint32_t row = uint32_t(n + 1);
  for (uint32_t z = 0; z < uint32_t(n); ++z)
    for (uint32_t x = 0; x < uint32_t(n); ++x) {
      const uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
      Triangle(*m, a, c, d, {0, 1, 0});
      Triangle(*m, a, d, b, {0, 1, 0});
    }
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Combine(const std::vector<Part>& parts, const std::string& name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  for (const Part& p : parts) {
    if (!p.mesh) continue;
    const uint32_t base = uint32_t(m->vertices.size());
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(p.transform)));
    const float det = glm::determinant(glm::mat3(p.transform));
    for (MeshVertex v : p.mesh->vertices) {
      v.position = Vec3(p.transform * Vec4(v.position, 1.0f));
      const Vec3 n = normalMat * v.normal;
      v.normal = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
      const float c[4] = {p.color.r, p.color.g, p.color.b, p.color.a};
      for (int i = 0; i < 4; ++i) v.color[i] = uint8_t(std::clamp(float(v.color[i]) * c[i], 0.0f, 255.0f));
      if (p.surface != Surface::None) v.surface = p.surface;
      m->vertices.push_back(v);
    }
    for (size_t i = 0; i + 2 < p.mesh->indices.size(); i += 3) {
      uint32_t a = p.mesh->indices[i] + base, b = p.mesh->indices[i + 1] + base, c = p.mesh->indices[i + 2] + base;
      if (det < 0) std::swap(b, c);  // a mirroring part keeps its faces outward
      m->indices.insert(m->indices.end(), {a, b, c});
    }
  }
  m->RecalculateBounds();
  return m;
}

Mat4 TRS(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(QuatFromEuler(eulerDegrees)) *
         glm::scale(Mat4(1.0f), scale);
}

}  // namespace ash
