// The real binary in a window (under xvfb-run in CI): every page of the main menu, opened with
// --menu-page, is drawn with content and looks different from every other page.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/png.h"
#include "tests/e2e/run_binary.h"


using namespace ash::test;

namespace {


TEST(ScreensMenu, EveryPageIsDrawnAndDiffersFromTheOthers) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("menu-screens");
  const std::array<const char*, 8> pages = {"HOME", "MAP", "MISSIONOBJECTIVE", "EQUIPMENTS",
                                            "WEAPON", "SETTINGS", "SHOP", "QUEST"};
  std::vector<Png> shots;
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    const std::string png = dir + "/" + page + ".png";
    RunResult run = RunGame({"--virtual-clock", "--scene", "UiMission", "--menu-page", page, "--screenshot",
                             "2.5:" + png, "--quit-after", "2.6", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    shots.push_back(LoadPng(png));
    ASSERT_EQ(shots.back().w, 1280);
    ASSERT_EQ(shots.back().h, 720);
    EXPECT_GT(DistinctColours(shots.back()), 200u) << "the page over the lit street";
  }
  // The objective page shows the suggested zombie and weapon as rendered models: shaded pictures
  // of many colours where a flat square or an empty box has one (screen pixels at 1280x720).
  auto colours = [](const Png& p, int x0, int y0, int x1, int y1) {
    std::set<int> c;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) c.insert(p.at(x, y).r << 16 | p.at(x, y).g << 8 | p.at(x, y).b);
    return c.size();
  };
  EXPECT_GT(colours(shots[2], 180, 380, 400, 560), 40u) << "the zombie portrait";
  EXPECT_GT(colours(shots[2], 905, 375, 1075, 545), 40u) << "the weapon picture";

  for (size_t i = 0; i < shots.size(); ++i)
    for (size_t j = i + 1; j < shots.size(); ++j)
      EXPECT_GT(ShareDifferent(shots[i], shots[j]), 0.01) << pages[i] << " vs " << pages[j];

  // A name that is not a page is refused before the game starts.
  RunResult bad = RunGame({"--headless", "--scene", "UiMission", "--menu-page", "settings", "--quit-after", "0.1",
                           "--data-dir", dir});
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
}

}  // namespace
