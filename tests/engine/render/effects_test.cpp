// Headless parts of the look: the procedural surfaces, the quality table, lamp flicker, the lens
// splatter's damage and fade, blood stains' cap and fade, and the blood burst's lifetime.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/effects.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "engine/render/surfaces.h"

namespace ash {
namespace {

// Mean absolute difference of one channel between columns (or rows) a and b of an image.
double ColumnDiff(const std::vector<uint8_t>& px, int size, int a, int b, int channel, bool rows) {
  double sum = 0;
  for (int i = 0; i < size; ++i) {
    const size_t pa = rows ? size_t(a) * size_t(size) + size_t(i) : size_t(i) * size_t(size) + size_t(a);
    const size_t pb = rows ? size_t(b) * size_t(size) + size_t(i) : size_t(i) * size_t(size) + size_t(b);
    sum += std::abs(int(px[pa * 4 + size_t(channel)]) - int(px[pb * 4 + size_t(channel)]));
  }
  return sum / size;
}

TEST(Surfaces, EverySurfaceTilesSeamlesslyAndHasRelief) {
  constexpr int kSize = 64;
  for (int k = 1; k <= kSurfaceKinds; ++k) {
    SCOPED_TRACE("surface " + std::to_string(k));
    const SurfaceImages img = MakeSurfaceImages(Surface(k), kSize);
    ASSERT_EQ(img.detail.size(), size_t(kSize * kSize * 4));
    ASSERT_EQ(img.normal.size(), size_t(kSize * kSize * 4));
    for (bool rows : {false, true}) {
      // Across the wrap the step is like any step between neighbours inside the tile.
      double inside = 0;
      for (int i = 0; i + 1 < kSize; ++i) inside += ColumnDiff(img.detail, kSize, i, i + 1, 0, rows);
      inside /= kSize - 1;
      const double wrap = ColumnDiff(img.detail, kSize, kSize - 1, 0, 0, rows);
      EXPECT_LT(wrap, inside * 3 + 4) << (rows ? "rows" : "columns");
    }
    // Relief: the normals lean (not all straight up), and roughness is not one value.
    int leaning = 0, minRough = 255, maxRough = 0;
    for (size_t i = 0; i < img.normal.size(); i += 4) {
      leaning += std::abs(int(img.normal[i]) - 128) > 6 || std::abs(int(img.normal[i + 1]) - 128) > 6;
      minRough = std::min(minRough, int(img.detail[i + 3]));
      maxRough = std::max(maxRough, int(img.detail[i + 3]));
    }
    EXPECT_GT(leaning, kSize * kSize / 25);
    EXPECT_GT(maxRough - minRough, 10);
  }
  // Deterministic: the same surface twice is the same image.
  EXPECT_EQ(MakeSurfaceImages(Surface::Brick, 32).detail, MakeSurfaceImages(Surface::Brick, 32).detail);
}

TEST(Surfaces, BrickHasMortarCoursesAndRustIsWarmerThanMetal) {
  const SurfaceImages brick = MakeSurfaceImages(Surface::Brick, 128);
  // Eight courses per tile: the row mean of height dips at each course boundary (every 16 rows).
  auto rowHeight = [&](int y) {
    double s = 0;
    for (int x = 0; x < 128; ++x) s += brick.normal[(size_t(y) * 128 + size_t(x)) * 4 + 3];
    return s / 128;
  };
  for (int course = 1; course < 8; ++course) EXPECT_LT(rowHeight(course * 16), rowHeight(course * 16 + 8) - 40);
  // Rust patches tint red above blue in the colour multiplier.
  const SurfaceImages metal = MakeSurfaceImages(Surface::RustedMetal, 64);
  long warm = 0;
  for (size_t i = 0; i < metal.detail.size(); i += 4) warm += metal.detail[i] > metal.detail[i + 2] + 30;
  EXPECT_GT(warm, 64 * 64 / 8);
}

TEST(Quality, LevelsSpendMoreAsTheyRise) {
  QualityProfile prev = RenderQuality::Profile(0);
  EXPECT_EQ(prev.shadowMapSize, 0);
  EXPECT_FALSE(prev.fxaa);
  EXPECT_LE(prev.surfaceSize, 64);
  for (int l = 1; l <= 5; ++l) {
    const QualityProfile p = RenderQuality::Profile(l);
    EXPECT_GE(p.surfaceSize, prev.surfaceSize) << l;
    EXPECT_GE(p.shadowMapSize, prev.shadowMapSize) << l;
    EXPECT_GE(p.maxPointLights, prev.maxPointLights) << l;
    EXPECT_GE(p.maxDecals, prev.maxDecals) << l;
    prev = p;
  }
  EXPECT_GT(prev.shadowMapSize, 0);
  EXPECT_TRUE(prev.fxaa && prev.normalMaps);
  // The render scale: within its range, 1 where no full-screen pass could scale the view up, and
  // never coarser at a higher level that has the pass.
  float scale = 0;
  for (int l = 0; l <= 5; ++l) {
    const QualityProfile p = RenderQuality::Profile(l);
    EXPECT_GE(p.renderScale, 0.5f) << l;
    EXPECT_LE(p.renderScale, 1.0f) << l;
    if (!p.fxaa) {
      EXPECT_EQ(p.renderScale, 1.0f) << l;
      continue;
    }
    EXPECT_GE(p.renderScale, scale) << l;
    scale = p.renderScale;
  }
  EXPECT_EQ(RenderQuality::Profile(-3).level, 0);
  EXPECT_EQ(RenderQuality::Profile(42).level, 5);
}

// Only a software rasteriser draws the view smaller (the render scale); a card's driver never does.
TEST(Quality, TheRenderScaleIsForSoftwareRasterisersByName) {
  struct Case {
    const char* renderer;
    bool software;
  };
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Software Rasterizer", true}, Case{"SwiftShader Device (Subzero)", true},
                        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"AMD Radeon RX 6600 (radeonsi)", false},
                        Case{"", false}, Case{nullptr, false}})
    EXPECT_EQ(RenderSystem::IsSoftwareRenderer(c.renderer), c.software) << (c.renderer ? c.renderer : "null");
}

struct EffectsFixture : ::testing::Test {
  VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<World> world = std::make_unique<World>(clock);
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world->Frame();
  }
  void TearDown() override { RenderQuality::SetLevel(RenderQuality::kHighest); }
};

TEST_F(EffectsFixture, FlickerDipsWithinItsDepthAndPlainLightsHoldSteady) {
  GameObject& o = world->CreateObject("Lamp");
  auto* lamp = o.AddComponent<Light>();
  lamp->type = Light::Type::Point;
  lamp->intensity = 2;
  EXPECT_FLOAT_EQ(lamp->IntensityAt(3.7f), 2);
  lamp->flicker = 0.5f;
  float lo = 2, hi = 0;
  for (int i = 0; i < 600; ++i) {
    const float v = lamp->IntensityAt(float(i) * 0.017f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 1.0f - 1e-4f);
  EXPECT_LE(hi, 2.0f + 1e-4f);
  EXPECT_GT(hi - lo, 0.3f) << "it does flicker";
}

TEST_F(EffectsFixture, SplatterGrowsWithDamageCapsAndFadesOnUnscaledTime) {
  GameObject& cam = world->CreateObject("cam");
  BloodSplatter& s = BloodSplatter::On(cam);
  EXPECT_EQ(&BloodSplatter::On(cam), &s) << "one per camera";
  s.Hit(0);
  s.Hit(-5);
  EXPECT_EQ(s.amount(), 0);
  const uint32_t pattern = s.pattern();
  s.Hit(10);
  const float ten = s.amount();
  EXPECT_NEAR(ten, 10 / s.damageForFull, 1e-5f);
  EXPECT_NE(s.pattern(), pattern) << "each hit moves the splats";
  s.Hit(1000);
  EXPECT_EQ(s.amount(), 1);
  world->time.timeScale = 0;  // paused: the lens still clears
  Run(int(s.fadeSeconds * 60) + 5);
  EXPECT_EQ(s.amount(), 0);
}

TEST_F(EffectsFixture, StainsAreCappedByQualityOldestFirstAndFadeAtTheEnd) {
  RenderQuality::SetLevel(0);
  DecalSet& set = DecalSet::For(*world);
  EXPECT_EQ(&DecalSet::For(*world), &set);
  const int cap = RenderQuality::Profile(0).maxDecals;
  for (int i = 0; i < cap + 10; ++i) set.AddBlood(Vec3(float(i), 0, 0), Vec3(0, 2, 0), 0.5f);
  ASSERT_EQ(int(set.decals().size()), cap);
  EXPECT_FLOAT_EQ(set.decals().front().position.x, 10) << "the oldest went first";
  EXPECT_NEAR(glm::length(set.decals().front().normal), 1, 1e-5f);
  EXPECT_GT(set.decals().front().position.y, 0) << "just off the surface";
  const DecalSet::Decal& d = set.decals().back();
  EXPECT_EQ(set.Opacity(d, d.born), 1);
  EXPECT_EQ(set.Opacity(d, d.born + set.lifetime - set.fadeSeconds * 0.5f), 0.5f);
  EXPECT_EQ(set.Opacity(d, d.born + set.lifetime), 0);
  RenderQuality::SetLevel(5);
  for (int i = 0; i < 10; ++i) set.AddBlood(Vec3(0), Vec3(0, 1, 0), 0.5f);
  EXPECT_EQ(int(set.decals().size()), cap + 10) << "a higher level keeps more";
}

TEST_F(EffectsFixture, ABurstEmitsMoreForAHeadShotAndRemovesItself) {
  ParticleSystem& body = BloodFx::Burst(*world, Vec3(0, 1, 5), Vec3(0, 0, -1), 1);
  ParticleSystem& head = BloodFx::Burst(*world, Vec3(2, 1.8f, 5), Vec3(0, 0, -1), 2.5f);
  Run(5);
  EXPECT_GT(body.particleCount(), 10);
  EXPECT_GT(head.particleCount(), body.particleCount() * 3 / 2);
  Run(120);
  EXPECT_EQ(world->Find("BloodBurst"), nullptr) << "gone once its blood has fallen";
}

}  // namespace
}  // namespace ash
