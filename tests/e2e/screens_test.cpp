// The real binary in a window (under xvfb-run in CI): the typed splash and the menu are drawn with
// real content, and differ from each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "tests/e2e/run_binary.h"

extern "C" unsigned char* stbi_load(const char* filename, int* x, int* y, int* comp, int req_comp);
extern "C" void stbi_image_free(void* retval_from_stbi_load);

using namespace ash::test;

namespace {

struct Png {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

Png Load(const std::string& path) {
  Png p;
  int comp = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &comp, 3);
  if (data) {
    p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
  }
  return p;
}

size_t Colours(const Png& p) {
  std::set<uint32_t> c;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) c.insert(uint32_t(p.rgb[i]) << 16 | uint32_t(p.rgb[i + 1]) << 8 | p.rgb[i + 2]);
  return c.size();
}

// Share of pixels that differ clearly between two same-sized images.
double Difference(const Png& a, const Png& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1;
  size_t diff = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    if (std::abs(int(a.rgb[i]) - int(b.rgb[i])) + std::abs(int(a.rgb[i + 1]) - int(b.rgb[i + 1])) +
            std::abs(int(a.rgb[i + 2]) - int(b.rgb[i + 2])) > 30)
      ++diff;
  return double(diff) / double(a.rgb.size() / 3);
}

TEST(Screens, SplashAndMenuAreDrawn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("screens");
  RunResult splash = RunGame({"--virtual-clock", "--screenshot", "3:" + dir + "/splash.png", "--quit-after", "3.2",
                              "--data-dir", dir});
  ASSERT_EQ(splash.exitCode, 0) << splash.output;
  RunResult menu = RunGame({"--virtual-clock", "--scene", "UiMission", "--screenshot", "3:" + dir + "/menu.png",
                            "--quit-after", "3.2", "--data-dir", dir});
  ASSERT_EQ(menu.exitCode, 0) << menu.output;
  const Png a = Load(dir + "/splash.png"), b = Load(dir + "/menu.png");
  ASSERT_EQ(a.w, 1280);
  ASSERT_EQ(b.h, 720);
  EXPECT_GT(Colours(a), 20u) << "anti-aliased typed text on the splash";
  EXPECT_GT(Colours(b), 200u) << "the lit, fogged street behind the mission map";
  EXPECT_GT(Difference(a, b), 0.3);
}

}  // namespace
