// The house network's view. Headless: its close and skip buttons take presses like the mouse's.
// In a real window (skips without a display; CTest also runs it under xvfb-run): the banner is
// a full-width strip exactly as high as AdMob reports, at the bottom; the rewarded video covers
// the screen with its clip. ASH_ADS_SHOTS=<dir> keeps the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/frontend.h"
#include "engine/platform/input.h"
#include "engine/ui/interface.h"
#include "engine/render/render_system.h"
#include "game/ads/AdMob.h"
#include "game/ads/HouseAdView.h"
#include "game/ads/HouseAds.h"
#include "tests/game/sim_world.h"

namespace {

using namespace ash;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::string ShippedAds() {
  const char* src = std::getenv("ASH_SOURCE_DIR");
  return std::string(src ? src : ".") + "/data/ads.json";
}

TEST(HouseAdView, CloseAndSkipButtonsAppearOnTimeAndEndTheAdWhenPressed) {
  test::SimWorld sim;
  InputSystem::Of(sim.w());
  std::string error;
  ASSERT_TRUE(InstallHouseAds(sim.w(), ShippedAds(), HouseAdsOptions{}, error)) << error;
  AdMob& ad = *AdMob::instance;
  auto frames = [&](double seconds) {  // real seconds: the game clock stops under an interstitial
    for (int i = 0; i < int(seconds * 60); ++i) sim.w().Frame();
  };
  auto press = [&](const char* name) {
    GameObject* button = sim.w().Find(name);
    if (!button) return false;
    Input::InjectClick(ScreenCenterOf(*button->GetComponent<RectTransform>()));
    frames(0.1);
    return true;
  };
  frames(1.2);
  const ads::AdHandle first = ad.interstitial->handle();
  ad.ShowInterstitial();
  frames(1);
  EXPECT_EQ(sim.w().time.timeScale, 0);
  EXPECT_FALSE(press("AdCloseButton")) << "no close button in the first three seconds";
  frames(2.5);
  ASSERT_TRUE(press("AdCloseButton"));
  EXPECT_EQ(sim.w().time.timeScale, 1);
  EXPECT_NE(ad.interstitial->handle(), first);
  EXPECT_EQ(sim.w().Find("HouseCover"), nullptr);

  int paid = 0;
  ad.ShowVideo([&] { ++paid; });
  frames(1);
  EXPECT_FALSE(press("AdSkipButton")) << "skip comes after two seconds";
  frames(1.5);
  ASSERT_TRUE(press("AdSkipButton"));
  frames(8);
  EXPECT_EQ(paid, 0) << "a skipped video earns nothing";
}

TEST(HouseAdWindow, BannerStripIsAsHighAsReportedAndTheCoversAreDrawn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  test::SimWorld sim;
  std::string error;
  std::unique_ptr<Frontend> frontend = CreateWindowFrontend(FrontendOptions{}, sim.w(), &error);
  if (!frontend) GTEST_SKIP() << "no window: " << error;
  ASSERT_TRUE(InstallHouseAds(sim.w(), ShippedAds(), HouseAdsOptions{}, error)) << error;
  AdMob& ad = *AdMob::instance;

  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(frontend->PumpEvents());
      sim.w().Frame();
      frontend->Present();
    }
  };
  Texture2D shot;
  auto capture = [&](const char* name) {
    ASSERT_TRUE(ScreenCapture::ReadScreen(sim.w(), shot));
    if (const char* dir = std::getenv("ASH_ADS_SHOTS")) WritePNG(std::string(dir) + "/" + name + ".png", shot);
  };
  auto at = [&](int x, int y) {  // screen pixels, top-left origin
    const uint8_t* p = &shot.rgba[(size_t(y) * size_t(shot.width) + size_t(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
  };

  frames(60);  // loaded after half a second
  ASSERT_TRUE(ad.isLoadedBanner);
  ad.ShowBannerAdAtBottom();
  frames(2);
  capture("banner");
  const int h = int(ad.adsizeofbanner);
  ASSERT_EQ(h, 50) << "the smart banner of a 720-pixel screen";
  const int H = shot.height;
  // The strip's colour at its left edge (no text there), over exactly h rows; nothing above.
  const Rgb strip = at(2, H - 2);
  EXPECT_GT(strip.r + strip.g + strip.b, 60) << "the banner is drawn";
  for (int x : {2, shot.width / 2, shot.width - 3}) {
    EXPECT_EQ(at(x, H - 1), strip) << x;
    EXPECT_EQ(at(x, H - h), strip) << x;
    EXPECT_NE(at(x, H - h - 1), strip) << x;
  }
  ad.HideBanner();
  frames(2);
  capture("hidden");
  EXPECT_NE(at(2, H - 2), strip);

  // The interstitial: the promotion over the whole screen, its close button after three seconds.
  ad.ShowInterstitial();
  frames(200);
  capture("interstitial");
  GameObject* close = sim.w().Find("AdCloseButton");
  ASSERT_NE(close, nullptr);
  const Rect r = close->GetComponent<RectTransform>()->CanvasRect();
  EXPECT_LT(at(int(r.x + 4), int(r.y + 4)).r, 40) << "the dark close button is drawn";
  EXPECT_GT(at(shot.width / 8 + 20, H / 2).r, 60) << "the promotion's colour fills the panel";
  close->GetComponent<Button>()->Click();
  frames(2);

  // The main rewarded video: the clip in the middle of the promotion panel, no skip button yet.
  ad.ShowVideo([] {});
  frames(10);
  capture("video");
  const Rgb centre = at(shot.width / 2, H / 2 + 40);
  EXPECT_GT(centre.r + centre.g + centre.b, 30) << "the clip is drawn";
  EXPECT_EQ(sim.w().Find("AdSkipButton"), nullptr) << "skip comes after two seconds";
  sim.world.reset();
  frontend.reset();
}

}  // namespace
