/*
 * Builds meshes from parameters and merges them. Each shape first appends vertices with their
 * normals, then triangles, and finishes by recomputing its bounds. The order matters, because most
 * triangles take their outward side from normals already stored. Surfaces of revolution share
 * Revolve and JoinRings, while spheres and capsules reach JoinRings through LatLong. Segment and
 * MeshBuilder collect placed, coloured parts in the form that Combine bakes into a single mesh.
 */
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
  // Swapping makes the cross product agree with `outward`, so callers may pass the corners in
  // either order. For corners (0,0,0), (1,0,0), (0,0,1) and outward +y the cross product is
  // (0,-1,0), so the last two are exchanged.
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

// Joins `count` rings of `segments` + 1 vertices each (from `base`) by quads. A ring shrunk to a
// point (a pole) gets one triangle per quad, not a sliver beside it.
void JoinRings(Mesh& m, uint32_t base, uint32_t count, int segments) {
  // Each ring repeats its first point at the end, so that u can run from 0 to 1 without wrapping
  // back inside the last quad.
  const uint32_t row = uint32_t(segments + 1);
  // Compares with a tolerance (1e-7 in distance) because the sine of a rounded pi is not exactly
  // 0, so the points of a pole ring differ slightly.
  auto same = [&m](uint32_t x, uint32_t y) {
    const Vec3 d = m.vertices[x].position - m.vertices[y].position;
    return glm::dot(d, d) < 1e-14f;
  };
  for (uint32_t r = 0; r + 1 < count; ++r)
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      const uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
      // The four normals together give the outward side, so they must be set before the rings are
      // joined. Normals that point inward would turn the faces inward too.
      const Vec3 out = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[d].normal;
      // a and b lie on one ring, c and d below them on the next. When c and d coincide this
      // triangle has no area and the other one closes the pole; the test after it does the same
      // for a and b.
      if (!same(c, d)) Triangle(m, a, c, d, out);
      if (!same(a, b)) Triangle(m, a, d, b, out);
    }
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
  JoinRings(m, base, uint32_t(rings.size()), segments);
}

// One ring of a surface turned about y: its radius and height, its unit normal as (radial, y) and
// its texture v.
struct Ring {
  float radius, y;
  Vec2 normal;
  float v;
};

// The rings swept round y in `segments` steps, neighbouring rings joined by quads.
void Revolve(Mesh& m, const std::vector<Ring>& rings, int segments) {
  const uint32_t base = uint32_t(m.vertices.size());
  for (const Ring& r : rings)
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * float(s) / float(segments);
      const float c = std::cos(phi), sn = std::sin(phi);
      // Turns the (radial, y) normal by the same angle as the point: (1, 0) becomes (0, 0, 1)
      // after a quarter turn.
      AddVertex(m, {r.radius * c, r.y, r.radius * sn}, glm::normalize(Vec3(r.normal.x * c, r.normal.y, r.normal.x * sn)),
                {float(s) / float(segments), r.v});
    }
  JoinRings(m, base, uint32_t(rings.size()), segments);
}

// A flat disc at height y facing `up` (+1 or -1).
void Disc(Mesh& m, float radius, float y, float up, int segments) {
  // The disc has vertices of its own, even where its rim meets a side wall, because a shared
  // vertex could hold only one normal and the edge would look rounded.
  const Vec3 n{0, up, 0};
  const uint32_t centre = AddVertex(m, Vec3(0, y, 0), n, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2 * kPi * float(s) / float(segments);
    AddVertex(m, Vec3(std::cos(phi) * radius, y, std::sin(phi) * radius), n,
              {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
  }
  for (int s = 0; s < segments; ++s) Triangle(m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s), n);
}

// Grid coordinates along one axis of a rounded box of half-size h: the flat middle and, towards
// each end, the rounded edge in `s` equal angle steps (this face's half of the 90 degree edge).
std::vector<float> RoundedCoords(float h, float r, int s) {
  // Seen from the centre of the edge's arc, a point at offset r * tan(angle) on the face lies at
  // that angle, which makes the steps equal in angle. For h = 1, r = 0.2, s = 2 the result is -1,
  // -0.883, -0.8, 0.8, 0.883, 1.
  const float inner = h - r;
  std::vector<float> c;
  auto push = [&c](float x) {
    // Drops repeated coordinates, which would make quads without area: with r = 0 all steps of an
    // edge fall on one point, and with r = h the flat middle vanishes.
    if (c.empty() || x > c.back() + 1e-6f) c.push_back(x);
  };
  for (int k = s; k >= 0; --k) push(-inner - r * std::tan(kPi * 0.25f * float(k) / float(s)));
  for (int k = 0; k <= s; ++k) push(inner + r * std::tan(kPi * 0.25f * float(k) / float(s)));
  return c;
}
}  // namespace

// Moves the centre and sums the absolute axis contributions, which gives the tightest axis-aligned
// box around the transformed box without visiting its eight corners. Half-sizes of 1 turned 45
// degrees about y become 1.414, 1, 1.414. The matrix must be affine, as w is ignored.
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
  // Starts from a vertex rather than from zero, so the origin is not drawn into the bounds of a
  // mesh that lies away from it.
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
    // The products are per component, so each axis vector picks its own half-size. For size (2, 4,
    // 6) the first face has centre (1, 0, 0), u = (0, 2, 0) and v = (0, 0, 3). Faces share no
    // vertices, which keeps the edges sharp.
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
  // Half as many steps from pole to pole as around, since that arc is half a circle: 16 segments
  // give 8 steps, hence 9 rings of 17 vertices.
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
  // `height` includes both caps, so this is half the distance between their centres: height 2 and
  // radius 0.5 give 0.5. A height below the diameter gives 0, which leaves a sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  const int rings = segments / 2;  // per full sphere; the equator ring is doubled
  std::vector<std::pair<float, float>> r;
  for (int i = 0; i <= rings; ++i) {
    const float theta = kPi * float(i) / float(rings);
    // With 8 segments there are 4 steps, and i = 2 passes both tests. The equator is then stored
    // at +half and at -half, and joining those two rings makes the straight side.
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
    // Side vertices alternate top and bottom, so a and c are neighbours on the top rim and b and d
    // lie below them. This relies on the side being the first thing in the mesh.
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

MeshPtr Mesh::RoundedBox(const Vec3& size, float radius, int segments) {
  segments = std::max(segments, 1);
  auto m = std::make_shared<Mesh>();
  m->name = "roundedbox";
  const Vec3 h = glm::max(size * 0.5f, Vec3(0.0f));
  // The radius cannot exceed the smallest half-side, or the inner box would turn inside out: size
  // (2, 1, 1) with radius 2 uses 0.5.
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  const Vec3 inner = h - Vec3(r);
  const std::vector<float> coords[3] = {RoundedCoords(h.x, r, segments), RoundedCoords(h.y, r, segments),
                                        RoundedCoords(h.z, r, segments)};
  // Face normal axis and sign, then the two axes across the face.
  const int faces[6][4] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};
  for (const auto& f : faces) {
    const int na = f[0], ua = f[2], va = f[3];
    const float sign = float(f[1]);
    const std::vector<float>& cu = coords[ua];
    const std::vector<float>& cv = coords[va];
    const uint32_t base = uint32_t(m->vertices.size());
    for (size_t j = 0; j < cv.size(); ++j)
      for (size_t i = 0; i < cu.size(); ++i) {
        Vec3 p{0.0f};
        p[na] = sign * h[na];
        p[ua] = cu[i];
        p[va] = cv[j];
        // q is the nearest point of the inner box, and the surface lies r away from it along the
        // normal. With half-size 1 and r = 0.2, p = (1, 0.883, 0) gives q = (0.8, 0.8, 0) and the
        // final point (0.985, 0.877, 0). Neighbouring faces reach the same positions and normals
        // along their common border.
        const Vec3 q = glm::clamp(p, -inner, inner);
        const Vec3 d = p - q;
        Vec3 n{0.0f};
        // The face's own normal stands in when p equals q, as it does everywhere with radius 0,
        // where normalizing would divide by zero.
        n[na] = sign;
        if (glm::length(d) > 1e-7f) n = glm::normalize(d);
        AddVertex(*m, q + n * r, n, {float(i) / float(cu.size() - 1), float(j) / float(cv.size() - 1)});
      }
    const uint32_t row = uint32_t(cu.size());
    for (uint32_t j = 0; j + 1 < cv.size(); ++j)
      for (uint32_t i = 0; i + 1 < cu.size(); ++i) {
        const uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
        const Vec3 out = m->vertices[a].normal + m->vertices[b].normal + m->vertices[c].normal + m->vertices[d].normal;
        Triangle(*m, a, b, d, out);
        Triangle(*m, a, d, c, out);
      }
  }
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::TaperedCapsule(float radiusTop, float radiusBottom, float height, int segments) {
  segments = std::max(segments, 4);
  auto m = std::make_shared<Mesh>();
  m->name = "taperedcapsule";
  const float rt = std::max(radiusTop, 1e-4f), rb = std::max(radiusBottom, 1e-4f);
  float yTop = height * 0.5f - rt, yBot = -height * 0.5f + rb;
  // When the height cannot hold both caps their centres would cross, so both move to the midpoint.
  // Radii of 0.5 with height 0.6 give centres -0.2 and 0.2, which both become 0.
  if (yTop < yBot) yTop = yBot = (yTop + yBot) * 0.5f;
  const float d = yTop - yBot;
  // The cone touches both spheres where their normal leans by alpha towards the smaller end.
  const float alpha = d > 1e-6f ? std::asin(std::clamp((rb - rt) / d, -0.95f, 0.95f)) : 0.0f;
  const float seam = kPi * 0.5f - alpha;  // polar angle of the seam on both spheres
  const int quarter = std::max(2, segments / 4);
  const float total = std::max(height, 1e-4f);
  std::vector<Ring> rings;
  auto cap = [&](float centre, float radius, float from, float to) {
    // Steps follow the arc's share of a quarter circle, so both caps get a similar density however
    // far the seam has moved.
    const int steps = std::max(1, int(std::lround(float(quarter) * (to - from) / (kPi * 0.5f))));
    std::vector<float> thetas;
    for (int i = 0; i <= steps; ++i) thetas.push_back(from + (to - from) * float(i) / float(steps));
    // The equator of the larger cap is its widest ring: keep it, so the mesh has its full girth.
    if (from < kPi * 0.5f - 1e-3f && to > kPi * 0.5f + 1e-3f) {
      thetas.push_back(kPi * 0.5f);
      std::sort(thetas.begin(), thetas.end());
    }
    for (const float theta : thetas) {
      const float y = centre + radius * std::cos(theta);
      rings.push_back({radius * std::sin(theta), y, {std::sin(theta), std::cos(theta)}, (height * 0.5f - y) / total});
    }
  };
  // The caps must go in from the top down: the last ring of the first and the first ring of the
  // second share the seam normal, and joining them makes the cone between.
  cap(yTop, rt, 0.0f, seam);
  cap(yBot, rb, seam, kPi);
  Revolve(*m, rings, segments);
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Frustum(float radiusBottom, float radiusTop, float height, int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "frustum";
  const float rb = std::max(radiusBottom, 0.0f), rt = std::max(radiusTop, 0.0f), h = height * 0.5f;
  // Perpendicular to the slanted side in (radial, y): bottom radius 1, top radius 0 and height 1
  // give (0.707, 0.707).
  const Vec2 n = glm::normalize(Vec2(height, rb - rt));
  Revolve(*m, {{rt, h, n, 0}, {rb, -h, n, 1}}, segments);
  // A radius of 0 needs no disc; that end is a point, which JoinRings closes with single
  // triangles.
  if (rt > 0) Disc(*m, rt, h, 1, segments);
  if (rb > 0) Disc(*m, rb, -h, -1, segments);
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Torus(float radius, float tube, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "torus";
  std::vector<Ring> rings;
  // The last ring repeats the first, which closes the tube and lets v reach 1.
  for (int j = 0; j <= sides; ++j) {
    const float psi = 2 * kPi * float(j) / float(sides);
    rings.push_back({radius + tube * std::cos(psi), tube * std::sin(psi), {std::cos(psi), std::sin(psi)}, float(j) / float(sides)});
  }
  Revolve(*m, rings, segments);
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Lathe(const std::vector<Vec2>& profile, int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "lathe";
  const size_t n = profile.size();
  // Fewer than two points span no surface, so the caller gets an empty mesh, not null.
  if (n < 2) return m;
  std::vector<float> along(n, 0.0f);
  // v follows the length along the profile, so the texture is not stretched where points are far
  // apart: (0,1), (1,1), (1,0) get v = 0, 0.5, 1.
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
  const float total = std::max(along.back(), 1e-6f);
  std::vector<Ring> rings;
  for (size_t i = 0; i < n; ++i) {
    // The tangent runs between the neighbours on both sides, or one side at the ends, which
    // smooths corners. Giving a corner point twice keeps it sharp, because each copy then sees
    // only its own side.
    const Vec2 t = profile[std::min(i + 1, n - 1)] - profile[i == 0 ? 0 : i - 1];
    Vec2 normal{-t.y, t.x};  // outward for a profile from the top down
    normal = glm::length(normal) > 1e-7f ? glm::normalize(normal) : Vec2(1, 0);
    rings.push_back({std::max(profile[i].x, 0.0f), profile[i].y, normal, along[i] / total});
  }
  Revolve(*m, rings, segments);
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
      // Texture coordinates are in the plane's own units, not 0 to 1, so a texture keeps its scale
      // on planes of different size: width 10 gives u from 0 to 10.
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
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
    // the direction (1, 1, 0) becomes (0.5, 1, 0) before normalizing. The transform must therefore
    // be invertible.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(p.transform)));
    const float det = glm::determinant(glm::mat3(p.transform));
    // Each vertex is copied by value, so a mesh used by several parts stays unchanged.
    for (MeshVertex v : p.mesh->vertices) {
      v.position = Vec3(p.transform * Vec4(v.position, 1.0f));
      const Vec3 n = normalMat * v.normal;
      v.normal = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
      const float c[4] = {p.color.r, p.color.g, p.color.b, p.color.a};
      // The part's colour multiplies the vertex colour, and the result is clamped before narrowing
      // to a byte: 200 * 1.5 = 300 is stored as 255.
      for (int i = 0; i < 4; ++i) v.color[i] = uint8_t(std::clamp(float(v.color[i]) * c[i], 0.0f, 255.0f));
      // A part with Surface::None leaves each vertex the surface it already has.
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

Mesh::Part Mesh::Segment(const Vec3& a, const Vec3& b, float radiusA, float radiusB, int segments) {
  const float d = glm::length(b - a);
  Part p;
  p.mesh = TaperedCapsule(radiusA, radiusB, d + radiusA + radiusB, segments);
  // Half the total height less radiusA. With d = 2 and radii 0.1 and 0.3 the height is 2.4 and
  // this is 1.1.
  const float yTop = (d + radiusB - radiusA) * 0.5f;  // a's cap centre above the mesh's origin
  const Vec3 dir = d > 1e-6f ? (a - b) / d : Vec3(0, 1, 0);
  const Vec3 up{0, 1, 0};
  const float c = glm::dot(up, dir);
  // (1 + cos, cross) normalized is the shortest rotation from up to dir. It shrinks to zero when
  // the two are opposite, so that case uses a half turn about x instead.
  Quat q = c < -0.9999f ? Quat(0, 1, 0, 0) : glm::normalize(Quat(1 + c, glm::cross(up, dir)));
  // Applied from right to left: a's cap centre moves to the origin, the capsule turns about it,
  // and then it goes to a. The other cap centre thereby lands on b.
  p.transform = glm::translate(Mat4(1.0f), a) * glm::mat4_cast(q) * glm::translate(Mat4(1.0f), Vec3(0, -yTop, 0));
  return p;
}

MeshBuilder& MeshBuilder::Add(std::shared_ptr<const Mesh> mesh, const Mat4& transform, const Color& color, Surface surface) {
  parts.push_back({std::move(mesh), transform, color, surface});
  return *this;
}

MeshBuilder& MeshBuilder::Bone(const Vec3& a, const Vec3& b, float radiusA, float radiusB, const Color& color,
                               Surface surface, int segments) {
  Mesh::Part p = Mesh::Segment(a, b, radiusA, radiusB, segments);
  p.color = color;
  p.surface = surface;
  parts.push_back(std::move(p));
  return *this;
}

MeshBuilder& MeshBuilder::Ball(const Vec3& centre, const Vec3& radii, const Color& color, Surface surface,
                               const Vec3& euler, int segments) {
  // Balls with the same segment count share one unit sphere, and the radii go into the transform.
  // Combine corrects the normals of the resulting ellipsoids.
  MeshPtr unit;
  for (const auto& [n, mesh] : spheres_)
    if (n == segments) unit = mesh;
  if (!unit) {
    unit = Mesh::Sphere(1.0f, segments);
    spheres_.push_back({segments, unit});
  }
  return Add(unit, TRS(centre, euler, radii), color, surface);
}

MeshBuilder& MeshBuilder::Block(const Vec3& centre, const Vec3& size, const Color& color, Surface surface,
                                const Vec3& euler, float round) {
  // The size is built into the mesh instead of the transform, since an uneven scale would distort
  // the rounded edges.
  MeshPtr mesh = round > 0 ? Mesh::RoundedBox(size, round, 1) : Mesh::Box(size);
  return Add(mesh, TRS(centre, euler), color, surface);
}

Mat4 TRS(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
  // Scale acts first, then rotation, then translation, so the position is neither scaled nor
  // turned: (1, 0, 0) with scale 2 and position (5, 0, 0) ends at (7, 0, 0).
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(QuatFromEuler(eulerDegrees)) *
         glm::scale(Mat4(1.0f), scale);
}

}  // namespace ash
