// In a real window (skips without a display; CTest also runs it under xvfb-run): the shared
// screenshot is the frame the renderer drew, with the rate prompt on it.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/application.h"
#include "engine/platform/frontend.h"
#include "engine/platform/url.h"
#include "game/scenes/SocialPanels.h"
#include "game/scenes/UiBuild.h"
#include "game/social/RateApp.h"
#include "game/social/ShareFile.h"

namespace {

using namespace ash;
namespace fs = std::filesystem;

TEST(SocialWindow, TheSharedScreenshotIsTheDrawnFrame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  VirtualClock clock{1.0 / 60.0};  // 1/60 s a frame however slowly it draws: the star decision stays ahead
  auto world = std::make_unique<World>(clock);
  std::string error;
  std::unique_ptr<Frontend> frontend = CreateWindowFrontend(FrontendOptions{}, *world, &error);
  if (!frontend) GTEST_SKIP() << "no window: " << error;
  const fs::path dir = fs::path(testing::TempDir()) / "ash-social-window";
  fs::remove_all(dir);
  fs::create_directories(dir);
  Application::SetPersistentDataPath(dir.string());
  std::vector<std::string> opened;
  Application::SetURLOpener([&](const std::string& url) {  // record instead of starting a viewer
    opened.push_back(url);
    return true;
  });

  GameObject& canvas = ui::Canvas(*world, "Canvas");
  ui::Panel(*world, canvas, "Backdrop", ui::Place::Fill(), Color{0.1f, 0.3f, 0.7f, 1});
  GameObject& panel = BuildRatePanel(*world, canvas);
  panel.SetActive(true);
  auto* rate = world->FindObjectOfType<RateApp>();
  ASSERT_NE(rate, nullptr);
  rate->RateStarOnclick(4);  // four stars lit while the shot is taken
  auto* share = world->CreateObject("Share").AddComponent<ShareFile>();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(frontend->PumpEvents());
      world->Frame();
      frontend->Present();
    }
  };
  frames(2);
  share->Share();
  frames(3);

  const std::string path = (dir / "MyImage.png").string();
  ASSERT_EQ(opened, std::vector<std::string>{FileURL(path)});
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, int(Canvas::screenSize.x));
  EXPECT_EQ(h, int(Canvas::screenSize.y));
  const unsigned char* corner = px + (size_t(10) * size_t(w) + 10) * 3;  // the dimmed blue backdrop
  EXPECT_GT(corner[2], corner[0] + 20);
  const unsigned char* star = px + (size_t(h / 2 - 5) * size_t(w) + size_t(w / 2)) * 3;  // the third star, lit
  EXPECT_GT(star[0], 180);
  EXPECT_GT(star[1], 120);
  EXPECT_LT(star[2], 100);
  stbi_image_free(px);

  Application::SetURLOpener(nullptr);
  Application::SetPersistentDataPath("");
  world.reset();  // the world (and its renderer) goes before the window
  frontend.reset();
}

}  // namespace
