// The real binary in a window (under xvfb-run in CI): the typed splash and the menu are drawn with
// real content, and differ from each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "tests/e2e/png.h"
#include "tests/e2e/run_binary.h"


using namespace ash::test;

namespace {


TEST(Screens, SplashAndMenuAreDrawn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("screens");
  RunResult splash = RunGame({"--virtual-clock", "--screenshot", "3:" + dir + "/splash.png", "--quit-after", "3.2",
                              "--data-dir", dir});
  ASSERT_EQ(splash.exitCode, 0) << splash.output;
  RunResult menu = RunGame({"--virtual-clock", "--scene", "UiMission", "--screenshot", "3:" + dir + "/menu.png",
                            "--quit-after", "3.2", "--data-dir", dir});
  ASSERT_EQ(menu.exitCode, 0) << menu.output;
  const Png a = LoadPng(dir + "/splash.png"), b = LoadPng(dir + "/menu.png");
  ASSERT_EQ(a.w, 1280);
  ASSERT_EQ(b.h, 720);
  EXPECT_GT(DistinctColours(a), 20u) << "anti-aliased typed text on the splash";
  EXPECT_GT(DistinctColours(b), 200u) << "the lit, fogged street behind the mission map";
  EXPECT_GT(ShareDifferent(a, b), 0.3);
}

}  // namespace
