// The real binary in a window (under xvfb-run in CI): every page of the main menu, opened with
// --menu-page, is drawn with content and looks different from every other page.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/run_binary.h"

extern "C" unsigned char* stbi_load(const char* filename, int* x, int* y, int* comp, int req_comp);
extern "C" void stbi_image_free(void* retval_from_stbi_load);

using namespace ash::test;

namespace {

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

Shot LoadShot(const std::string& path) {
  Shot p;
  int comp = 0;
  if (unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &comp, 3)) {
    p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
  }
  return p;
}

size_t DistinctColours(const Shot& p) {
  std::set<uint32_t> c;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) c.insert(uint32_t(p.rgb[i]) << 16 | uint32_t(p.rgb[i + 1]) << 8 | p.rgb[i + 2]);
  return c.size();
}

// Share of pixels that differ clearly between two same-sized shots.
double ShareDifferent(const Shot& a, const Shot& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1;
  size_t diff = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    if (std::abs(int(a.rgb[i]) - int(b.rgb[i])) + std::abs(int(a.rgb[i + 1]) - int(b.rgb[i + 1])) +
            std::abs(int(a.rgb[i + 2]) - int(b.rgb[i + 2])) > 30)
      ++diff;
  return double(diff) / double(a.rgb.size() / 3);
}

TEST(ScreensMenu, EveryPageIsDrawnAndDiffersFromTheOthers) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("menu-screens");
  const std::array<const char*, 8> pages = {"HOME", "MAP", "MISSIONOBJECTIVE", "EQUIPMENTS",
                                            "WEAPON", "SETTINGS", "SHOP", "QUEST"};
  std::vector<Shot> shots;
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    const std::string png = dir + "/" + page + ".png";
    RunResult run = RunGame({"--virtual-clock", "--scene", "UiMission", "--menu-page", page, "--screenshot",
                             "2.5:" + png, "--quit-after", "2.6", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    shots.push_back(LoadShot(png));
    ASSERT_EQ(shots.back().w, 1280);
    ASSERT_EQ(shots.back().h, 720);
    EXPECT_GT(DistinctColours(shots.back()), 200u) << "the page over the lit street";
  }
  for (size_t i = 0; i < shots.size(); ++i)
    for (size_t j = i + 1; j < shots.size(); ++j)
      EXPECT_GT(ShareDifferent(shots[i], shots[j]), 0.01) << pages[i] << " vs " << pages[j];

  // A name that is not a page is refused before the game starts.
  RunResult bad = RunGame({"--headless", "--scene", "UiMission", "--menu-page", "settings", "--quit-after", "0.1",
                           "--data-dir", dir});
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
}

}  // namespace
