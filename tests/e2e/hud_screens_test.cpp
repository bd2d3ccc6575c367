// The real binary in a window (under xvfb-run in CI), two seconds into the first level: the HUD
// shows the ammunition by the fire button, the weapons' pictures on their slots and the
// highlight on the current slot only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/e2e/png.h"
#include "tests/e2e/run_binary.h"

using namespace ash::test;

namespace {

// Pixels in a region given in 1280x720 reference pixels (top-left origin) that pass `test`; the
// window has the reference shape, so the HUD scales evenly into it.
int Count(const Png& s, float x0, float y0, float x1, float y1, const std::function<bool(const Rgb&)>& test) {
  const float k = float(s.w) / 1280;
  int n = 0;
  for (int y = int(y0 * k); y < int(y1 * k); ++y)
    for (int x = int(x0 * k); x < int(x1 * k); ++x) n += test(s.at(x, y));
  return n;
}

bool White(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
// Light grey: the slots' metal, also where the HUD dims a slot that is not the current one.
bool Metal(const Rgb& c) { return c.r > 95 && c.g > 95 && c.b > 95 && std::abs(c.r - c.b) < 40; }
bool Gold(const Rgb& c) { return c.r > 190 && c.g > 130 && c.g < 215 && c.b < 110; }

TEST(ScreensHud, LevelShowsAmmunitionSlotPicturesAndOneHighlight) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("hud-screens");
  RunResult run = RunGame({"--virtual-clock", "--level", "1:1", "--seed", "1", "--width", "960", "--height", "540",
                           "--screenshot", "2:" + dir + "/hud.png", "--quit-after", "2.2", "--data-dir", dir});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Png shot = LoadPng(dir + "/hud.png");
  ASSERT_EQ(shot.w, 960) << run.output;

  // "13 / 52" in bold white on its dark plate above the fire button (x 1120..1270, y 504..544).
  EXPECT_GT(Count(shot, 1125, 508, 1265, 540, White), 60) << "the ammunition text";
  // The pistol and the second weapon drawn in metal on their slots (picture rows y 644..684).
  EXPECT_GT(Count(shot, 20, 644, 136, 684, Metal), 80) << "slot 1 picture";
  EXPECT_GT(Count(shot, 158, 644, 274, 684, Metal), 80) << "slot 2 picture";
  // The gold frame around slot 1 only: its top edge, 4 pixels above each slot (y 621..625).
  EXPECT_GT(Count(shot, 24, 621, 132, 625, Gold), 150) << "slot 1 highlighted";
  EXPECT_LT(Count(shot, 162, 621, 270, 625, Gold), 10) << "slot 2 not highlighted";
  EXPECT_LT(Count(shot, 300, 621, 408, 625, Gold), 10) << "grenade slot not highlighted";
}

}  // namespace
