// Pictures of a template's looks (snapshot.h): headless nothing is built; in a window (the
// xvfb-run variant of the render tests opens one) the picture holds the model on its background,
// none of the template's behaviour wakes up, and the studio is gone after the frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/platform/frontend.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/snapshot.h"

namespace ash {
namespace {

struct Woken : Component {
  static inline int count = 0;
  void Awake() override { ++count; }
};

// A red 1 m crate with a behaviour component and an inactive part that must not show.
Template Crate() {
  return Template{"Crate", [](GameObject& root) {
                    root.AddComponent<Woken>();
                    auto* r = root.AddComponent<MeshRenderer>();
                    r->mesh = Mesh::Box({1, 1, 1});
                    r->material().color = {0.9f, 0.1f, 0.1f, 1};
                    GameObject& hidden = root.world().CreateObject("Flash", &root.transform());
                    hidden.SetActive(false);
                    hidden.AddComponent<MeshRenderer>()->mesh = Mesh::Box({5, 5, 5});
                  }};
}

TEST(ModelSnapshots, HeadlessTakesNothing) {
  VirtualClock clock{1.0 / 60.0};
  World world(clock);
  EXPECT_FALSE(ModelSnapshots::Available(world));
  const size_t before = world.objectCount();
  EXPECT_EQ(ModelSnapshots::Of(world).Take(Crate(), {}), nullptr);
  EXPECT_EQ(world.objectCount(), before) << "nothing built headless";
}

TEST(ScreensLookSnapshot, PictureHoldsTheModelOnItsBackground) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  VirtualClock clock{1.0 / 60.0};
  auto world = std::make_unique<World>(clock);
  std::unique_ptr<Frontend> frontend;
  std::string error;
  FrontendOptions o;
  o.width = 640;
  o.height = 360;
  for (int attempt = 0; attempt < 4 && !frontend; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frontend = CreateWindowFrontend(o, *world, &error);
  }
  ASSERT_TRUE(frontend) << error;
  GameObject& sun = world->CreateObject("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<Light>();
  ASSERT_TRUE(ModelSnapshots::Available(*world));

  Woken::count = 0;
  SnapshotFraming framing;
  framing.size = 128;
  framing.background = {0.1f, 0.3f, 0.1f, 1};
  TexturePtr tex = ModelSnapshots::Of(*world).Take(Crate(), framing);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 128);
  EXPECT_EQ(tex->rgba[3], 0) << "clear until drawn";
  for (int i = 0; i < 2; ++i) {
    frontend->PumpEvents();
    world->Frame();
    frontend->Present();
  }
  EXPECT_EQ(Woken::count, 0) << "only the looks are copied";
  auto px = [&](int x, int y) { return &tex->rgba[(size_t(y) * 128 + size_t(x)) * 4]; };
  const uint8_t* centre = px(64, 64);
  EXPECT_GT(centre[0], 2 * centre[1] + 20) << "the red crate fills the middle";
  EXPECT_EQ(centre[3], 255);
  const uint8_t* corner = px(2, 2);
  EXPECT_GT(corner[1], corner[0] + 20) << "the green background around it (the 5 m hidden part is not drawn)";
  EXPECT_EQ(world->Find("Snapshot Crate"), nullptr) << "the studio goes once drawn";
  world.reset();
  frontend.reset();
}

}  // namespace
}  // namespace ash
