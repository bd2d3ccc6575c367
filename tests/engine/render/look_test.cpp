// The renderer in a real window (the xvfb-run variant of this executable opens one): a small
// street built here — ground, a crate, the sun, the sky — and the pixels of what it draws: a sky
// with clouds rather than black, a shadow under the crate, blood where a hit sprays it, the lens
// splatter at the frame's edges, the glitch, surface detail. Without a display these skip.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>

#include "engine/platform/device.h"
#include "engine/platform/frontend.h"
#include "engine/render/effects.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"

namespace ash {
namespace {

constexpr int kW = 640, kH = 360;

struct Px {
  int r, g, b;
};

struct Shot {
  Texture2D tex;
  Px at(int x, int y) const {  // top-left origin
    const uint8_t* p = &tex.rgba[(size_t(y) * size_t(tex.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // Mean over a rectangle in fractions of the frame (top-left origin).
  Px Mean(float x0, float y0, float x1, float y1) const {
    long s[3] = {0, 0, 0}, n = 0;
    for (int y = int(y0 * float(tex.height)); y < int(y1 * float(tex.height)); ++y)
      for (int x = int(x0 * float(tex.width)); x < int(x1 * float(tex.width)); ++x) {
        const Px p = at(x, y);
        s[0] += p.r, s[1] += p.g, s[2] += p.b, ++n;
      }
    return n ? Px{int(s[0] / n), int(s[1] / n), int(s[2] / n)} : Px{0, 0, 0};
  }
  int Count(float x0, float y0, float x1, float y1, bool (*pred)(const Px&)) const {
    int n = 0;
    for (int y = int(y0 * float(tex.height)); y < int(y1 * float(tex.height)); ++y)
      for (int x = int(x0 * float(tex.width)); x < int(x1 * float(tex.width)); ++x) n += pred(at(x, y));
    return n;
  }
  size_t Distinct(float x0, float y0, float x1, float y1) const {
    std::set<int> colours;
    for (int y = int(y0 * float(tex.height)); y < int(y1 * float(tex.height)); ++y)
      for (int x = int(x0 * float(tex.width)); x < int(x1 * float(tex.width)); ++x) {
        const Px p = at(x, y);
        colours.insert(p.r << 16 | p.g << 8 | p.b);
      }
    return colours.size();
  }
};

bool BloodRed(const Px& p) { return p.r > 60 && p.r > 2 * p.g + 15 && p.r > 2 * p.b + 15; }
int Brightness(const Px& p) { return p.r + p.g + p.b; }

class ScreensLook : public ::testing::Test {
 protected:
  VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<World> world;
  std::unique_ptr<Frontend> frontend;
  Camera* cam = nullptr;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
    RenderQuality::SetLevel(RenderQuality::kHighest);
    world = std::make_unique<World>(clock);
    std::string error;
    FrontendOptions o;
    o.width = kW;
    o.height = kH;
    // A loaded X server now and then refuses one connection: try again before calling it a failure.
    for (int attempt = 0; attempt < 4 && !frontend; ++attempt) {
      if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      frontend = CreateWindowFrontend(o, *world, &error);
    }
    ASSERT_TRUE(frontend) << error;
  }
  void TearDown() override {
    world.reset();
    frontend.reset();
    RenderQuality::SetLevel(RenderQuality::kHighest);
  }

  MeshRenderer& Solid(const std::string& name, MeshPtr mesh, Vec3 pos, Color c, Surface s = Surface::None) {
    GameObject& o = world->CreateObject(name);
    o.transform().SetPosition(pos);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material().color = c;
    r->material().surface = s;
    return *r;
  }
  // Camera at 1.7 m looking down the +z street a little downwards; the sun high behind-left;
  // a 1 m crate 6 m ahead; the horizon about a third down the frame.
  void BuildStreet(Surface ground = Surface::Asphalt) {
    GameObject& c = world->CreateObject("Main Camera");
    c.tag = "MainCamera";
    c.transform().SetPosition({0, 1.7f, 0});
    c.transform().SetEulerAngles({12, 0, 0});
    cam = c.AddComponent<Camera>();
    GameObject& sun = world->CreateObject("Sun");
    sun.transform().SetEulerAngles({60, 30, 0});
    sun.AddComponent<Light>()->intensity = 1.1f;
    auto& rs = RenderScene::Of(*world).settings;
    rs.skyTopColor = {0.20f, 0.19f, 0.22f, 1};
    rs.skyHorizonColor = {0.62f, 0.52f, 0.44f, 1};
    Solid("Ground", Mesh::Box({60, 1, 80}), {0, -0.5f, 30}, {0.45f, 0.44f, 0.42f, 1}, ground);
    Solid("Crate", Mesh::Box({1, 1, 1}), {0, 0.5f, 6}, {0.55f, 0.38f, 0.2f, 1}, Surface::Wood);
  }
  Shot Frames(int n) {
    for (int i = 0; i < n; ++i) {
      frontend->PumpEvents();
      world->Frame();
      frontend->Present();
    }
    Shot s;
    EXPECT_TRUE(ScreenCapture::ReadScreen(*world, s.tex));
    if (const char* dir = std::getenv("ASH_LOOK_SHOTS")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      WritePNG(std::string(dir) + "/" + info->name() + ".png", s.tex, 3);
    }
    return s;
  }
  Vec2 ToShot(Vec3 world) const {  // screen point, top-left origin
    const Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, float(kH) - s.y};
  }
};

TEST_F(ScreensLook, TheSkyIsAnAshDomeWithCloudsNotBlack) {
  BuildStreet();
  RenderScene::Of(*world).settings.cloudWind = {0.3f, 0.1f};  // brisk, so a few frames show the drift
  const Shot s = Frames(3);
  ASSERT_EQ(s.tex.width, kW);
  const Px sky = s.Mean(0.0f, 0.0f, 1.0f, 0.12f);
  EXPECT_GT(Brightness(sky), 120) << "sky " << sky.r << "," << sky.g << "," << sky.b;
  EXPECT_GT(s.Distinct(0.0f, 0.0f, 1.0f, 0.12f), 60u) << "clouds and a gradient, not one flat colour";
  // The clouds drift: a fifth of a second later many sky pixels have changed.
  const Shot later = Frames(12);
  int moved = 0;
  for (int y = 0; y < kH / 8; ++y)
    for (int x = 0; x < kW; ++x) moved += std::abs(Brightness(later.at(x, y)) - Brightness(s.at(x, y))) > 6;
  EXPECT_GT(moved, kW * kH / 80);
}

TEST_F(ScreensLook, TheCrateCastsASunShadowOnTheGround) {
  BuildStreet(Surface::None);  // a plain ground: only the light differs
  world->Frame();              // transforms settle before the projection below
  // The sun shines from behind-left, slightly from above: the shadow falls ahead-right of the crate.
  const Vec3 sunDir = glm::normalize(QuatFromEuler({60, 30, 0}) * Vec3(0, 0, 1));
  const Vec3 shadowSpot = Vec3(0, 0.5f, 6) + sunDir * (0.5f / -sunDir.y) + Vec3(0, 0, 0.1f);
  const Vec3 litSpot = Vec3(-2.2f, 0, 6.5f);
  const Shot s = Frames(3);
  const Vec2 a = ToShot(shadowSpot), b = ToShot(litSpot);
  ASSERT_GT(a.x, 0);
  ASSERT_LT(a.x, kW);
  const Px shade = s.at(int(a.x), int(a.y)), lit = s.at(int(b.x), int(b.y));
  EXPECT_LT(Brightness(shade) * 10, Brightness(lit) * 8)
      << "shadow " << Brightness(shade) << " beside it " << Brightness(lit);
  EXPECT_TRUE(world->GetSystem<RenderSystem>()->stats().shadowCasters > 0);
}

// The sun's map holds what can shade the view, not what can be seen: a pole behind the camera
// still lays its shadow across the street ahead, while a crate behind and to the left, whose shadow
// cannot reach the view, is left out of the map.
TEST_F(ScreensLook, CastersOutOfViewShadeTheViewOnlyWhenTheirShadowReachesIt) {
  BuildStreet(Surface::None);
  Solid("Pole", Mesh::Box({0.4f, 10, 0.4f}), {0, 5, -1.5f}, {0.3f, 0.3f, 0.3f, 1});
  Solid("Aside", Mesh::Box({1, 1, 1}), {-8, 0.5f, -2}, {0.55f, 0.38f, 0.2f, 1});  // behind-left, inside the map
  world->Frame();
  const Vec3 sunDir = glm::normalize(QuatFromEuler({60, 30, 0}) * Vec3(0, 0, 1));
  const Vec3 midPole{0, 9.5f, -1.5f};  // near its top: the shadow falls some 5 m ahead
  const Vec3 shadowSpot = midPole + sunDir * (midPole.y / -sunDir.y);
  const Vec3 litSpot = shadowSpot - Vec3(1.2f, 0, 0);
  const Shot s = Frames(3);
  const Vec2 a = ToShot(shadowSpot), b = ToShot(litSpot);
  ASSERT_GT(a.x, 0);
  ASSERT_LT(a.x, kW);
  ASSERT_GT(a.y, 0);
  ASSERT_LT(a.y, kH);
  ASSERT_FALSE(cam->CanSee(world->Find("Pole")->GetComponent<MeshRenderer>()->worldBounds()));
  const Px shade = s.at(int(a.x), int(a.y)), lit = s.at(int(b.x), int(b.y));
  EXPECT_LT(Brightness(shade) * 10, Brightness(lit) * 8)
      << "pole's shadow " << Brightness(shade) << " beside it " << Brightness(lit);
  EXPECT_EQ(world->GetSystem<RenderSystem>()->stats().shadowCasters, 2) << "the crate and the pole";
}

// A mesh with a coarse stand-in: the fine one near, the coarse one once the object spans fewer
// pixels than its threshold (the two are told apart by their vertex colours here).
TEST_F(ScreensLook, AFarObjectDrawsItsCoarseStandIn) {
  BuildStreet(Surface::None);
  auto tinted = [](int segments, Color c) {
    return Mesh::Combine({{Mesh::Sphere(0.5f, segments), TRS(Vec3(0), Vec3(0), Vec3(1)), c, Surface::None}}, "ball");
  };
  MeshRenderer& ball = Solid("Ball", tinted(16, {0.1f, 0.9f, 0.1f, 1}), {1.5f, 1.5f, 4}, Color::white());
  ball.coarseMesh = tinted(6, {0.9f, 0.1f, 0.1f, 1});
  ball.coarseBelowPixels = 40;  // the 1 m ball spans about 75 px at 4 m, 7.5 px at 40 m
  struct Case {
    float z;
    int coarse;
  } cases[] = {{4, 0}, {40, 1}};
  for (const Case& c : cases) {
    ball.transform().SetPosition({1.5f, 1.5f, c.z});
    const Shot s = Frames(2);
    EXPECT_EQ(world->GetSystem<RenderSystem>()->stats().coarseMeshes, c.coarse) << "at " << c.z << " m";
    const Vec2 at = ToShot({1.5f, 1.5f, c.z});
    const Px p = s.at(int(at.x), int(at.y));
    EXPECT_EQ(p.r > p.g, c.coarse == 1) << "at " << c.z << " m: " << p.r << "," << p.g << "," << p.b;
  }
}

TEST_F(ScreensLook, ABloodBurstSpraysRedAroundTheHit) {
  BuildStreet();
  const Vec3 hit{1.5f, 1.4f, 5};
  Frames(1);
  const Vec2 p = ToShot(hit);
  auto near = [&](const Shot& s) {
    return s.Count((p.x - 60) / kW, (p.y - 60) / kH, (p.x + 60) / kW, (p.y + 60) / kH, BloodRed);
  };
  const int before = near(Frames(1));
  BloodFx::Burst(*world, hit, Vec3(0, 0.3f, -1), 2.5f);  // a head shot towards the camera
  const int after = near(Frames(6));
  EXPECT_LT(before, 20);
  EXPECT_GT(after, 150) << "blood-red pixels within 60 px of the hit";
}

TEST_F(ScreensLook, BloodStainsShowOnTheGroundAndFade) {
  BuildStreet();
  const Vec3 spot{-1.0f, 0, 4};
  BloodFx::Stain(*world, spot, Vec3(0, 1, 0), 2);
  Frames(1);
  const Vec2 p = ToShot(spot);
  auto red = [&](const Shot& s) { return s.Count((p.x - 25) / kW, (p.y - 12) / kH, (p.x + 25) / kW, (p.y + 12) / kH, BloodRed); };
  const int fresh = red(Frames(2));
  EXPECT_GT(fresh, 100) << "a dark red stain where the blood landed";
  DecalSet& set = DecalSet::For(*world);
  set.lifetime = 0.3f;
  set.fadeSeconds = 0.1f;
  EXPECT_LT(red(Frames(20)), fresh / 10) << "gone after its lifetime";
}

TEST_F(ScreensLook, TheLensSplatterReddensTheEdgesByDamageAndFades) {
  BuildStreet();
  auto edgeRed = [](const Shot& s) {
    return s.Count(0, 0, 0.12f, 1, BloodRed) + s.Count(0.88f, 0, 1, 1, BloodRed) + s.Count(0, 0.85f, 1, 1, BloodRed);
  };
  const Shot clean = Frames(2);
  BloodSplatter& splat = BloodSplatter::On(cam->gameObject());
  splat.Hit(5);
  const Shot light = Frames(1);
  splat.Hit(40);
  const Shot heavy = Frames(1);
  EXPECT_LT(edgeRed(clean), 50);
  EXPECT_GT(edgeRed(heavy), edgeRed(light) + 500) << "more damage, more blood";
  EXPECT_GT(edgeRed(heavy), 4000);
  const Px centreClean = clean.Mean(0.45f, 0.45f, 0.55f, 0.55f), centreHeavy = heavy.Mean(0.45f, 0.45f, 0.55f, 0.55f);
  EXPECT_LT(std::abs(Brightness(centreClean) - Brightness(centreHeavy)), 40) << "the aim point stays clear";
  splat.fadeSeconds = 0.2f;  // (1.8 s in play)
  EXPECT_LT(edgeRed(Frames(15)), 50) << "faded away";
}

TEST_F(ScreensLook, TheGlitchTearsTheWholeFrameOnlyWhileEnabled) {
  BuildStreet();
  auto* glitch = cam->gameObject().AddComponent<ScreenGlitch>();
  glitch->intensity = 1.0f;
  glitch->SetEnabled(false);
  const Shot a = Frames(2), b = Frames(1);
  auto diff = [](const Shot& x, const Shot& y) {
    long d = 0;
    for (size_t i = 0; i < x.tex.rgba.size(); i += 4) d += std::abs(int(x.tex.rgba[i]) - int(y.tex.rgba[i])) > 24;
    return d;
  };
  const long still = diff(a, b);
  glitch->SetEnabled(true);
  const Shot g = Frames(6);
  EXPECT_GT(diff(a, g), still + 2000) << "torn slices and split colours";
  EXPECT_TRUE(world->GetSystem<RenderSystem>()->stats().glitch);
  // Off long enough for its frame copy to go; back on, it tears again from a fresh copy.
  glitch->SetEnabled(false);
  EXPECT_LT(diff(a, Frames(130)), still + 2000) << "the frame is whole again";
  glitch->SetEnabled(true);
  EXPECT_GT(diff(a, Frames(6)), still + 2000) << "torn again after its copy was let go";
}

TEST_F(ScreensLook, SurfaceDetailAndQualityLevels) {
  BuildStreet(Surface::Concrete);
  const Shot detailed = Frames(2);
  const RenderSystem::Stats high = world->GetSystem<RenderSystem>()->stats();
  EXPECT_TRUE(high.post);
  EXPECT_GT(high.shadowCasters, 0);
  // The ground ahead: concrete relief makes many shades of one grey.
  const size_t concrete = detailed.Distinct(0.1f, 0.75f, 0.9f, 0.98f);
  Device::SetQualityLevel(0);  // what a weak phone gets, through the device setting the game makes
  const Shot low = Frames(2);
  const RenderSystem::Stats lowStats = world->GetSystem<RenderSystem>()->stats();
  EXPECT_EQ(lowStats.quality, 0);
  EXPECT_FALSE(lowStats.post);
  EXPECT_EQ(lowStats.shadowCasters, 0);
  EXPECT_GT(Brightness(low.Mean(0, 0, 1, 0.12f)), 120) << "the sky still drawn at the lowest level";
  // Plain ground for comparison at the highest level.
  Device::SetQualityLevel(5);
  world->Find("Ground")->GetComponent<MeshRenderer>()->material().surface = Surface::None;
  const size_t plain = Frames(2).Distinct(0.1f, 0.75f, 0.9f, 0.98f);
  EXPECT_GT(concrete, plain * 2) << "concrete " << concrete << " plain " << plain;
}

TEST_F(ScreensLook, TheOverlayDrawsOverAWallAndAdditiveLightBrightens) {
  BuildStreet();
  // A wall just in front of the eye hides the crate; a red "weapon" behind the wall is drawn over
  // it in the overlay pass, and an additive flash brightens what lies behind it.
  Solid("Wall", Mesh::Box({4, 4, 0.1f}), {0, 1.7f, 0.6f}, {0.3f, 0.3f, 0.32f, 1});
  MeshRenderer& weapon = Solid("Weapon", Mesh::Box({0.2f, 0.2f, 0.2f}), {0.25f, 1.45f, 1.2f}, {0.9f, 0.1f, 0.1f, 1});
  weapon.material().unlit = true;
  MeshRenderer& flash = Solid("Flash", Mesh::Box({0.3f, 0.3f, 0.01f}), {-0.3f, 1.5f, 1.2f}, {0.6f, 0.5f, 0.3f, 1});
  flash.material().unlit = true;
  flash.material().additive = true;
  cam->overlayFieldOfView = 50;
  Frames(1);
  const Vec2 w = ToShot(weapon.transform().position()), f = ToShot(flash.transform().position());
  auto red = [](const Px& p) { return p.r > 150 && p.g < 80; };
  const Shot hidden = Frames(1);
  EXPECT_FALSE(red(hidden.at(int(w.x), int(w.y)))) << "behind the wall without the overlay";
  const int wall = Brightness(hidden.at(int(f.x), int(f.y)));
  weapon.overlay = flash.overlay = true;
  const Shot over = Frames(1);
  // The overlay's own field of view (50 degrees, the view's 60) moves the box a little outwards.
  const float k = std::tan(glm::radians(30.0f)) / std::tan(glm::radians(25.0f));
  const Vec2 wo{kW * 0.5f + (w.x - kW * 0.5f) * k, kH * 0.5f + (w.y - kH * 0.5f) * k};
  EXPECT_TRUE(red(over.at(int(wo.x), int(wo.y)))) << "drawn over the wall";
  const Vec2 fo{kW * 0.5f + (f.x - kW * 0.5f) * k, kH * 0.5f + (f.y - kH * 0.5f) * k};
  EXPECT_GT(Brightness(over.at(int(fo.x), int(fo.y))), wall + 150) << "the flash adds its light to the wall";
}

// A render scale below 1 draws the 3D view in fewer pixels and the full-screen pass scales it up:
// the screenshot keeps the window's size, the picture lines up with the unscaled one (level 0, no
// pass), and the interface is drawn at the window's own pixels (a bar one pixel high stays one
// crisp row).
TEST_F(ScreensLook, TheRenderScaleShrinksTheViewButNotTheFrameOrTheInterface) {
  const float scale = RenderQuality::Profile(5).renderScale;
  if (!(scale < 1)) GTEST_SKIP() << "level 5 draws the view at the window's size";
  if (!world->GetSystem<RenderSystem>()->softwareRasterizer())
    GTEST_SKIP() << "a graphics card draws the view at the window's size";
  GameObject& c = world->CreateObject("Main Camera");
  c.tag = "MainCamera";
  c.transform().SetPosition({0, 0, -5});
  cam = c.AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = {0.1f, 0.1f, 0.12f, 1};
  Solid("Box", Mesh::Box({1.5f, 1, 1}), {0.8f, 0.3f, 0}, {0.9f, 0.1f, 0.1f, 1}).material().unlit = true;
  GameObject& canvas = world->CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto* full = canvas.AddComponent<RectTransform>();
  full->anchorMin = {0, 0};
  full->anchorMax = {1, 1};
  full->sizeDelta = {0, 0};
  GameObject& bar = world->CreateObject("Bar", &canvas.transform());
  auto* rt = bar.AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
  rt->anchoredPosition = {100, -100};  // reference pixels (1280x720): half that in this window
  rt->sizeDelta = {400, 2};            // 200 x 1 window pixels from (50, 50)
  bar.AddComponent<Image>()->color = Color::white();

  struct Look {
    int width = 0, viewWidth = 0, viewHeight = 0;
    long boxPixels = 0;
    double boxX = 0, boxY = 0;
    int barRow = 0, besideBar = 0;  // white pixels on the bar's row and on the rows next to it
  };
  auto look = [&](int level) {
    RenderQuality::SetLevel(level);
    const Shot s = Frames(2);
    const RenderSystem::Stats& st = world->GetSystem<RenderSystem>()->stats();
    Look l{s.tex.width, st.viewWidth, st.viewHeight};
    for (int y = 0; y < s.tex.height; ++y)
      for (int x = 0; x < s.tex.width; ++x)
        if (const Px p = s.at(x, y); p.r > 100 && p.r > 3 * p.g) {
          ++l.boxPixels;
          l.boxX += x;
          l.boxY += y;
        }
    if (l.boxPixels) l.boxX /= double(l.boxPixels), l.boxY /= double(l.boxPixels);
    auto white = [](const Px& p) { return p.r >= 250 && p.g >= 250 && p.b >= 250; };
    for (int x = 55; x < 245; ++x) {
      l.barRow += white(s.at(x, 50));
      l.besideBar += white(s.at(x, 49)) + white(s.at(x, 51));
    }
    return l;
  };
  const Look sharp = look(0), scaled = look(5);
  EXPECT_EQ(sharp.viewWidth, kW);
  EXPECT_EQ(scaled.viewWidth, int(std::lround(kW * scale)));
  EXPECT_EQ(scaled.viewHeight, int(std::lround(kH * scale)));
  EXPECT_EQ(scaled.width, kW) << "the frame and its screenshot keep the window's size";
  ASSERT_GT(sharp.boxPixels, 2000);
  EXPECT_NEAR(double(scaled.boxPixels), double(sharp.boxPixels), 0.04 * double(sharp.boxPixels));
  EXPECT_NEAR(scaled.boxX, sharp.boxX, 1.0);
  EXPECT_NEAR(scaled.boxY, sharp.boxY, 1.0);
  for (const Look& l : {sharp, scaled}) {
    EXPECT_EQ(l.barRow, 190) << "the interface's bar, whole";
    EXPECT_EQ(l.besideBar, 0) << "and not smeared over the next rows";
  }
}

// With the full-screen pass a frame is shown one frame late (the rasteriser draws the new scene
// while the game runs on): what the window gets is the scene before, under this frame's interface;
// a screenshot still reads the newest scene. Without the pass each frame is shown at once.
TEST_F(ScreensLook, WithThePassTheWindowShowsTheSceneBeforeAndScreenshotsTheNewest) {
  GameObject& c = world->CreateObject("Main Camera");
  c.tag = "MainCamera";
  cam = c.AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  auto* r = world->GetSystem<RenderSystem>();
  ASSERT_TRUE(r);
  std::vector<Px> shown;  // the middle of each frame the renderer showed
  r->SetPresenter([&] {
    Shot s;
    ASSERT_TRUE(ScreenCapture::ReadScreen(*world, s.tex));
    shown.push_back(s.Mean(0.45f, 0.45f, 0.55f, 0.55f));
  });
  auto frame = [&](Color background) {
    cam->backgroundColor = background;
    frontend->PumpEvents();
    world->Frame();
    frontend->Present();
    Shot s;
    EXPECT_TRUE(ScreenCapture::ReadScreen(*world, s.tex));
    return s.Mean(0.45f, 0.45f, 0.55f, 0.55f);
  };
  auto red = [](const Px& p) { return p.r > 150 && p.g < 60 && p.b < 60; };
  auto blue = [](const Px& p) { return p.b > 150 && p.r < 60 && p.g < 60; };
  auto green = [](const Px& p) { return p.g > 150 && p.r < 60 && p.b < 60; };

  EXPECT_TRUE(red(frame({1, 0, 0, 1})));
  EXPECT_TRUE(shown.empty()) << "no scene before the first one: the front end shows it";
  EXPECT_TRUE(blue(frame({0, 0, 1, 1}))) << "a screenshot reads the newest scene";
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(red(shown[0])) << "the window got the scene of the frame before";
  EXPECT_TRUE(green(frame({0, 1, 0, 1})));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(blue(shown[1]));

  RenderQuality::SetLevel(0);  // no full-screen pass
  EXPECT_TRUE(red(frame({1, 0, 0, 1})));
  EXPECT_EQ(shown.size(), 2u) << "without the pass the front end shows each frame after it is drawn";
  r->SetPresenter(nullptr);
}

}  // namespace
}  // namespace ash
