// The real binary in a window (under xvfb-run in CI): the station's train is a wagon on wheels
// with a lit coach, not a slab, and the weapons range is a lit place, not a black void.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/png.h"
#include "tests/e2e/run_binary.h"

using namespace ash::test;

namespace {

Png Shot(const std::string& tag, const std::vector<std::string>& scene, float seconds) {
  const std::string dir = TempDir(tag);
  std::vector<std::string> args = {"--virtual-clock", "--seed", "1", "--width", "960", "--height", "540", "--screenshot",
                                   std::to_string(seconds) + ":" + dir + "/shot.png", "--quit-after",
                                   std::to_string(seconds + 0.2f), "--data-dir", dir};
  args.insert(args.end(), scene.begin(), scene.end());
  const RunResult run = RunGame(args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return LoadPng(dir + "/shot.png");
}

TEST(ScreensScenery, TheStationTrainStandsOnWheelsWithALitCoach) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  // The player stands still looking down the street (no bot): the train crosses its far end,
  // the deck's top about 0.49 of the frame down, its foot about 0.54.
  const Png shot = Shot("scenery-station", {"--level", "1:1"}, 3);
  ASSERT_EQ(shot.w, 960);
  // The middle box on the deck is a coach with warm lit windows.
  const double lit = Share(shot, {0.45f, 0.43f, 0.55f, 0.48f},
                           [](const Rgb& c) { return c.r > 170 && c.g > 120 && c.b * 5 < c.g * 4; });
  EXPECT_GT(lit, 0.05) << "lit coach windows";
  // Under the deck the street shows between dark wheels: not the deck's red down to the ground.
  const double red = Share(shot, {0.36f, 0.505f, 0.64f, 0.535f}, [](const Rgb& c) { return c.r > c.g + 35; });
  EXPECT_LT(red, 0.5) << "the train is a slab down to the ground";
}

TEST(ScreensScenery, TheWeaponsRangeIsLitWithTargets) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const Png shot = Shot("scenery-range", {"--scene", "KitSandbox"}, 2);
  ASSERT_EQ(shot.w, 960);
  EXPECT_GT(DistinctColours(shot), 500u) << "a lit range, not a flat fill";
  const Rgb sky = Mean(shot, {0.30f, 0.10f, 0.70f, 0.25f}), floor = Mean(shot, {0.30f, 0.66f, 0.60f, 0.78f});
  EXPECT_GT(sky.r + sky.g + sky.b, 200) << "the sky is lit";
  EXPECT_GT(floor.r + floor.g + floor.b, 150) << "the floor is lit";
  // The targets' red rings face the shooter.
  const double rings = Share(shot, {0.25f, 0.45f, 0.75f, 0.62f}, [](const Rgb& c) { return c.r > c.g + 70 && c.r > 110; });
  EXPECT_GT(rings, 0.002) << "target rings";
}

}  // namespace
