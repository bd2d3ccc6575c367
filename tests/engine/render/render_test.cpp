// The render model headless: camera projection and its inverse, visibility from the frusta,
// mesh winding, particle emission, material instances and PNG encoding.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <stb_image.h>

#include "engine/render/particles.h"
#include "engine/render/render_system.h"

namespace ash {
namespace {

// Checks the render model without a window: each test builds objects in a fresh world through this
// fixture and compares what the engine computes with expected values. The clock is declared before
// the world, which is built on it, so it also outlives it. The screen size is static state that
// pixel positions depend on, so it is set before each test; the screen centre is then (640, 360).
// MakeCamera and MakeBox return references to components in the world, which the tests change and
// query again, often without running a frame.
struct RenderFixture : ::testing::Test {
  VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<World> world = std::make_unique<World>(clock);
  void SetUp() override { Canvas::screenSize = {1280, 720}; }
  Camera& MakeCamera(Vec3 pos, const std::string& tag = "MainCamera") {
    GameObject& o = world->CreateObject("cam");
    o.tag = tag;
    o.transform().SetLocalPosition(pos);
    return *o.AddComponent<Camera>();
  }
  MeshRenderer& MakeBox(Vec3 pos) {
    GameObject& o = world->CreateObject("box");
    o.transform().SetLocalPosition(pos);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = Mesh::Box();
    return *r;
  }
};

TEST_F(RenderFixture, WorldToScreenFollowsTheLeftHandedViewAndInvertsExactly) {
  // Without rotation the camera looks along +z, so a point at its own height and 10 units further
  // on lands on the screen's centre with depth 10.
  Camera& cam = MakeCamera({0, 1, -10});
  const Vec3 ahead = cam.WorldToScreenPoint({0, 1, 0});
  EXPECT_NEAR(ahead.x, 640, 0.01f);
  EXPECT_NEAR(ahead.y, 360, 0.01f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);  // metres in front
  EXPECT_GT(cam.WorldToScreenPoint({2, 1, 0}).x, 640);  // +x is to the right
  EXPECT_GT(cam.WorldToScreenPoint({0, 3, 0}).y, 360);  // +y is up (bottom-left origin)
  cam.transform().SetEulerAngles({0, 90, 0});           // turn right: +x is ahead now
  EXPECT_NEAR(cam.WorldToScreenPoint({10, 1, -10}).x, 640, 0.01f);
  // The points lie 3, 12 and 7 units ahead of the turned camera; the z from WorldToScreenPoint is
  // the depth ScreenToWorldPoint needs to return to one point instead of a line.
  for (Vec3 p : {Vec3(3, 2, -5), Vec3(12, -1, -8), Vec3(7, 4, -14)}) {
    const Vec3 s = cam.WorldToScreenPoint(p);
    const Vec3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
  }
  // Zoom: a narrower field of view moves an off-centre point further out.
  const float wide = cam.WorldToScreenPoint({10, 2, -10}).y;
  cam.fieldOfView = 30;
  EXPECT_GT(cam.WorldToScreenPoint({10, 2, -10}).y, wide);
  const Ray ray = cam.ScreenPointToRay({640, 360});
  EXPECT_NEAR(glm::dot(ray.direction, Vec3(1, 0, 0)), 1, 1e-4f);
}

TEST_F(RenderFixture, VisibilityIsAnyEnabledCameraThatSeesTheLayer) {
  MeshRenderer& box = MakeBox({0, 0, 5});
  EXPECT_FALSE(box.isVisible()) << "no camera";
  Camera& cam = MakeCamera({0, 0, 0});
  EXPECT_EQ(Camera::main(*world), &cam);
  // The camera stands at the origin looking along +z, so the cases put the box ahead, behind, far
  // to the side, beyond the far plane and off-centre but still in view.
  struct Case {
    Vec3 pos;
    bool visible;
  } cases[] = {{{0, 0, 5}, true}, {{0, 0, -5}, false}, {{40, 0, 5}, false}, {{0, 0, 2000}, false}, {{3.4f, 0, 5}, true}};
  for (const Case& c : cases) {
    box.transform().SetLocalPosition(c.pos);
    EXPECT_EQ(box.isVisible(), c.visible) << c.pos.x << "," << c.pos.z;
  }
  box.transform().SetLocalPosition({0, 0, 5});
  box.gameObject().layer = 5;
  // Clears bit 5 only, the box's layer. The box stays inside the frustum, which leaves the mask as
  // the one reason for the false result.
  cam.cullingMask = ~(1u << 5);
  EXPECT_FALSE(box.isVisible());
  Camera& other = MakeCamera({0, 0, -20}, "Untagged");
  EXPECT_TRUE(box.isVisible());
  other.SetEnabled(false);
  EXPECT_FALSE(box.isVisible());
  cam.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(*world), nullptr);
}

TEST_F(RenderFixture, PrimitivesFaceOutwardWithUnitNormals) {
  // Some entries force special cases: the sphere scaled by -1 in x is mirrored, which reverses its
  // winding unless Combine swaps it back; the radius 5 exceeds half of each side of its box and
  // must be limited; the cone's zero radius and the lathe's end points on the axis would give
  // empty triangles if full rings were built there.
  const std::pair<const char*, MeshPtr> meshes[] = {
      {"box", Mesh::Box({1, 2, 3})},      {"sphere", Mesh::Sphere(0.5f, 12)}, {"capsule", Mesh::Capsule(0.5f, 2, 12)},
      {"cylinder", Mesh::Cylinder(0.5f, 2, 12)}, {"plane", Mesh::Plane(4, 4, 2)},
      {"combined", Mesh::Combine({{Mesh::Box(), TRS({0, 1, 0}), Color::red()},
                                  {Mesh::Sphere(), TRS({0, 2, 0}, {0, 0, 0}, {-1, 1, 1}), Color::white()}})},
      {"roundedbox", Mesh::RoundedBox({1, 2, 3}, 0.2f, 2)}, {"chamfered", Mesh::RoundedBox({1, 0.2f, 1}, 5, 1)},
      {"tapered", Mesh::TaperedCapsule(0.1f, 0.3f, 2, 10)}, {"tapered up", Mesh::TaperedCapsule(0.3f, 0.05f, 1, 8)},
      {"frustum", Mesh::Frustum(0.5f, 0.2f, 1, 10)}, {"cone", Mesh::Frustum(0.4f, 0, 1, 8)},
      {"torus", Mesh::Torus(0.5f, 0.1f, 12, 6)},
      {"lathe", Mesh::Lathe({{0, 0.5f}, {0.3f, 0.45f}, {0.35f, 0}, {0.3f, -0.45f}, {0, -0.5f}}, 10)},
      {"segment", Mesh::Combine({Mesh::Segment({0, 0, 0}, {0, 0, 2}, 0.1f, 0.2f, 8)})},
  };
  // Shapes without holes or hollows: every normal also points away from the middle.
  const std::set<std::string> convex = {"box", "sphere", "capsule", "cylinder", "roundedbox", "chamfered",
                                        "tapered", "tapered up", "frustum", "cone", "lathe", "segment"};
  for (const auto& [name, m] : meshes) {
    // An empty mesh would pass the counts below with 0 equal to 0.
    ASSERT_FALSE(m->indices.empty()) << name;
    const Vec3 centre = m->bounds().center();
    int outward = 0, triangles = 0, slivers = 0;
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
      const auto &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]], &c = m->vertices[m->indices[i + 2]];
      const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      // The cross product's length is twice the triangle's area; a near-zero one has no usable
      // direction, so it is counted apart and kept out of the winding count.
      if (glm::length(n) < 1e-7f) {
        ++slivers;  // a triangle with two corners on one point: work for nothing
        continue;
      }
      ++triangles;
      // Clockwise seen from outside: the winding normal agrees with the vertex normal.
      if (glm::dot(n, a.normal + b.normal + c.normal) > 0) ++outward;
    }
    EXPECT_EQ(outward, triangles) << name;
    EXPECT_EQ(slivers, 0) << name;
    for (const auto& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-3f) << name;
    // The torus is left out because the normals on its inner ring point towards the middle.
    if (convex.count(name)) {
      int inward = 0;
      for (const auto& v : m->vertices) inward += glm::dot(v.normal, v.position - centre) < -1e-4f;
      EXPECT_EQ(inward, 0) << name;
    }
  }
  EXPECT_EQ(Mesh::Box({1, 2, 3})->bounds().max, Vec3(0.5f, 1, 1.5f));
  EXPECT_NEAR(Mesh::Capsule(0.5f, 3)->bounds().max.y, 1.5f, 1e-4f);
  // Sizes are what the calls say: the rounding stays inside the box, the caps inside the height.
  const auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-3f; };
  EXPECT_TRUE(near(Mesh::RoundedBox({1, 2, 3}, 0.2f)->bounds().max, {0.5f, 1, 1.5f}));
  EXPECT_TRUE(near(Mesh::RoundedBox({1, 2, 3}, 0.2f)->bounds().min, {-0.5f, -1, -1.5f}));
  EXPECT_TRUE(near(Mesh::TaperedCapsule(0.1f, 0.3f, 2)->bounds().max, {0.3f, 1, 0.3f}));
  EXPECT_NEAR(Mesh::TaperedCapsule(0.1f, 0.3f, 2)->bounds().min.y, -1, 1e-3f);
  EXPECT_TRUE(near(Mesh::Frustum(0.5f, 0.2f, 1)->bounds().max, {0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(near(Mesh::Torus(0.5f, 0.1f)->bounds().max, {0.6f, 0.1f, 0.6f}));
  // A segment's caps are centred on its two ends.
  const Bounds seg = Mesh::Combine({Mesh::Segment({0, 0, 0}, {0, 0, 2}, 0.1f, 0.2f, 8)})->bounds();
  EXPECT_NEAR(seg.min.z, -0.1f, 1e-3f);
  EXPECT_NEAR(seg.max.z, 2.2f, 1e-3f);
  EXPECT_NEAR(seg.max.y, 0.2f, 1e-3f);
}

TEST_F(RenderFixture, ParticleEmissionSwitchesOnAndOff) {
  GameObject& o = world->CreateObject("flames");
  auto* ps = o.AddComponent<ParticleSystem>();
  ParticleSystem::MakeFlames(*ps);
  world->RunFor(0.5);
  const int burning = ps->particleCount();
  EXPECT_GT(burning, 30);
  // Switching emission off stops new particles only: the living ones age out and the system keeps
  // playing, so switching it on again needs no restart.
  ps->emission.enabled = false;
  world->RunFor(1.0);  // longer than a flame lives
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  ps->emission.enabled = true;
  world->RunFor(0.2);
  EXPECT_GT(ps->particleCount(), 0);

  auto* sparks = world->CreateObject("sparks").AddComponent<ParticleSystem>();
  ParticleSystem::MakeSparks(*sparks);
  world->RunFor(0.1);
  EXPECT_EQ(sparks->particleCount(), 24);  // one burst, no rate
  world->RunFor(1.0);
  // With its burst spent and no particles left, the system ends by itself, unlike the flames
  // above.
  EXPECT_EQ(sparks->particleCount(), 0);
  EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(RenderFixture, MaterialInstanceLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<Material>();
  MeshRenderer& a = MakeBox({0, 0, 0});
  MeshRenderer& b = MakeBox({1, 0, 0});
  a.sharedMaterial = b.sharedMaterial = shared;
  a.material().SetFloat("_EmissionScaleUI", 3);
  // The second call to material() must return the same instance as the first, or the value just
  // set would be gone.
  EXPECT_EQ(a.material().GetFloat("_EmissionScaleUI"), 3);
  EXPECT_FALSE(b.sharedMaterial->HasProperty("_EmissionScaleUI"));
  EXPECT_EQ(b.sharedMaterial, shared);
}

TEST_F(RenderFixture, PngRoundTripAndHeadlessCapture) {
  Texture2D t;
  t.Resize(3, 2);
  // 3 x 2 pixels of 4 bytes give 24 bytes, so the largest value is 230 and no two bytes are equal;
  // a swapped channel, pixel or row would show.
  for (size_t i = 0; i < t.rgba.size(); ++i) t.rgba[i] = uint8_t(i * 10);
  const auto png = EncodeToPNG(t, 4);
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, so px has the same 24 bytes
  // as t.rgba; stb_image allocates the buffer, hence stbi_image_free below.
  unsigned char* px = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_TRUE(std::equal(t.rgba.begin(), t.rgba.end(), px));
  stbi_image_free(px);
  EXPECT_TRUE(EncodeToPNG(Texture2D{}).empty());

  TexturePtr shot = ScreenCapture::CaptureScreenshotAsTexture(*world);  // no renderer: black
  EXPECT_EQ(shot->width, 1280);
  EXPECT_EQ(shot->height, 720);
  EXPECT_EQ(shot->rgba[0], 0);
  EXPECT_EQ(shot->rgba[3], 255);
}

}  // namespace
}  // namespace ash
