// The real binary in a window (under xvfb-run in CI) straight into the first level: the shot shows
// the street with zombies on it and the HUD over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/png.h"
#include "tests/e2e/run_binary.h"


using namespace ash::test;

namespace {


TEST(ScreensLevel, FirstLevelShowsZombiesAndTheHud) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("level-screens");
  // By 9 s of game time the level's four zombies have come out (one every 1.2 s) and walk up the
  // street.
  RunResult run = RunGame({"--virtual-clock", "--level", "1:1", "--seed", "1", "--width", "960", "--height", "540",
                           "--screenshot", "9:" + dir + "/level.png", "--quit-after", "9.2", "--data-dir", dir});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Png shot = LoadPng(dir + "/level.png");
  ASSERT_EQ(shot.w, 960) << run.output;
  ASSERT_EQ(shot.h, 540);
  EXPECT_GT(DistinctColours(shot), 200u) << "a lit street, not a flat fill";

  // Zombie skin is the only green in the scene (the street, walls and crates are grey and brown):
  // enough of it on the street ahead means zombies are drawn there. Lit by the sun, shaded by the
  // buildings and far in the fog, their green is a few levels above red and blue.
  const Region street{0.25f, 0.40f, 0.75f, 0.65f};
  int skin = 0;
  ForEach(shot, street, [&](const Rgb& c) { skin += c.g > c.r + 4 && c.g > c.b + 4; });
  EXPECT_GT(skin, 80) << "zombie pixels on the street";

  // The HUD is drawn over the scene: the health bar (top left) and the fire button (bottom
  // right) stand out from the sky above the street, an ash-cloud dome (lit, never black).
  const Region sky{0.40f, 0.12f, 0.60f, 0.20f};
  const Region healthBar{0.03f, 0.035f, 0.22f, 0.05f};
  const Region fireButton{0.885f, 0.78f, 0.98f, 0.96f};
  const Rgb skyColour = Mean(shot, sky);
  EXPECT_GT(skyColour.r + skyColour.g + skyColour.b, 150) << "the sky is lit";
  const Rgb bar = Mean(shot, healthBar), fire = Mean(shot, fireButton);
  EXPECT_GT(Distance(bar, skyColour), 120) << "health bar " << bar.r << "," << bar.g << "," << bar.b;
  EXPECT_GT(bar.r, bar.g + 80) << "the health bar is red";
  EXPECT_GT(Distance(fire, skyColour), 120) << "fire button " << fire.r << "," << fire.g << "," << fire.b;
}

// The weapon in hand: over a third of a second of the bot's first shots, every frame shows the
// pistol's blued steel in the weapon's screen area (x 55..85 %, y 55..100 %), and the frames with
// a shot are lit near the barrel by the flash, the others not.
TEST(ScreensLevel, TheWeaponIsInHandAndItsMuzzleFlashes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("weapon-screens");
  std::vector<std::string> args{"--virtual-clock", "--level", "1:1", "--autoplay", "--seed", "1", "--width", "640",
                                "--height", "360", "--quit-after", "2.35", "--data-dir", dir};
  constexpr int kShots = 24;  // 1.95 s .. 2.33 s, one a frame: the bot fires at the first zombie
  for (int i = 0; i < kShots; ++i)
    args.insert(args.end(), {"--screenshot", std::to_string(1.95 + i / 60.0) + ":" + dir + "/" + std::to_string(i) + ".png"});
  RunResult run = RunGame(args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Region weapon{0.55f, 0.55f, 0.85f, 1.0f}, barrel{0.5f, 0.5f, 0.8f, 0.85f};
  int fewestSteel = 1 << 30, mostFlash = 0, leastFlash = 1 << 30;
  for (int i = 0; i < kShots; ++i) {
    const Png shot = LoadPng(dir + "/" + std::to_string(i) + ".png");
    ASSERT_EQ(shot.w, 640) << i << "\n" << run.output;
    int steel = 0, flash = 0;
    ForEach(shot, weapon, [&](const Rgb& c) { steel += c.b > c.r + 12 && c.b > c.g + 6; });
    ForEach(shot, barrel, [&](const Rgb& c) { flash += c.r > 220 && c.g > 170; });
    fewestSteel = std::min(fewestSteel, steel);
    mostFlash = std::max(mostFlash, flash);
    leastFlash = std::min(leastFlash, flash);
  }
  const int area = int(0.3f * 640) * int(0.45f * 360);
  EXPECT_GT(fewestSteel, area / 30) << "the pistol in the weapon's screen area in every frame";
  EXPECT_GT(mostFlash, 150) << "a shot's flash lights the barrel's tip";
  EXPECT_LT(leastFlash * 4, mostFlash) << "and is gone between shots";
  std::filesystem::remove_all(dir);
}

}  // namespace
