// The real binary in a window (under xvfb-run in CI) on the tutorial road: the bot shoots the first
// zombie about 10 m ahead at 1.3 s of game time; it falls at 2.7 s. By 4.5 s its corpse lies in
// its blood (the pool spreading under it, the stains of the hit) just below the crosshair.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/png.h"
#include "tests/e2e/run_binary.h"

using namespace ash::test;

namespace {

// Blood as drawn: a deep red with next to no green or blue. The level's painted metal and the
// HUD's reds are brighter or carry more green; the crosshair (pure red) is brighter still.
bool Blood(const Rgb& c) { return c.r >= 36 && c.r <= 120 && c.r >= 6 * c.g && c.r >= 6 * c.b; }

struct BloodStats {
  int count = 0;
  float x = 0, y = 0;  // mean position, fractions of the frame
};

// Below the HUD's top strip and left of its buttons.
BloodStats BloodIn(const Png& s) {
  BloodStats st;
  for (int y = int(0.1f * float(s.h)); y < int(0.95f * float(s.h)); ++y)
    for (int x = int(0.02f * float(s.w)); x < int(0.8f * float(s.w)); ++x)
      if (Blood(s.at(x, y))) {
        ++st.count;
        st.x += float(x) / float(s.w);
        st.y += float(y) / float(s.h);
      }
  if (st.count > 0) st.x /= float(st.count), st.y /= float(st.count);
  return st;
}

TEST(ScreensGore, TheShotZombieLiesInItsBlood) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("gore-screens");
  RunResult run = RunGame({"--virtual-clock", "--autoplay", "--scene", "ZombieBg1Tutorial", "--seed", "1", "--width",
                           "960", "--height", "540", "--screenshot", "1.25:" + dir + "/before.png", "--screenshot",
                           "4.5:" + dir + "/after.png", "--quit-after", "4.6", "--data-dir", dir});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Png before = LoadPng(dir + "/before.png"), after = LoadPng(dir + "/after.png");
  ASSERT_EQ(after.w, 960) << run.output;
  ASSERT_EQ(before.w, 960) << run.output;

  const BloodStats clean = BloodIn(before), bloody = BloodIn(after);
  EXPECT_LT(clean.count, 10) << "nothing in the street reads as blood before the first hit";
  EXPECT_GT(bloody.count, 40) << "the pool and stains under the corpse";
  // Where the corpse lies: the bot's crosshair (the frame's centre) is still on it.
  EXPECT_NEAR(bloody.x, 0.5f, 0.15f);
  EXPECT_GT(bloody.y, 0.5f) << "on the ground, below the crosshair";
  EXPECT_LT(bloody.y, 0.8f);
}

}  // namespace
