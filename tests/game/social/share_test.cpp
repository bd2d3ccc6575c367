// Sharing on the desktop: the screenshot file is replaced by every share, the text goes on the
// clipboard and the file (or the link of a text share) opens through the URL opener; the
// orientation steps are visible; without a screen nothing is written and nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/platform/url.h"
#include "engine/render/render_system.h"
#include "game/scenes/SocialPanels.h"
#include "game/social/GameLinks.h"
#include "game/social/GeneralSharing.h"
#include "game/social/ShareFile.h"
#include "tests/game/sim_world.h"

namespace {

using namespace ash;
namespace fs = std::filesystem;

struct ShareFixture : ::testing::Test {
  test::SimWorld sim;
  fs::path dir = fs::path(testing::TempDir()) / "ash-share-test";
  struct Opened {
    std::string url;
    ScreenOrientation orientation;
  };
  std::vector<Opened> opened;
  int captures = 0;
  uint8_t shade = 0;  // the grey the fake screen shows; changed between shares

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Application::SetPersistentDataPath(dir.string());
    Application::SetURLOpener([this](const std::string& url) {
      opened.push_back({url, Screen::orientation()});
      return true;
    });
    Application::SetClipboardText("");
    GameLinks links = GameLinks::Defaults();
    links.storePage = "https://store.example.org/ashgrave";
    links.otherAppLink = "https://store.example.org/other";
    links.otherAppText = "Play Other:";
    GameLinks::Use(links);
  }
  void TearDown() override {
    Application::SetURLOpener(nullptr);
    Application::SetPersistentDataPath("");
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    GameLinks::Use(GameLinks::Defaults());
    fs::remove_all(dir);
  }
  // A 4x2 screen of one grey.
  ScreenshotFile::Capture FakeScreen() {
    return [this](World&, Texture2D& out) {
      ++captures;
      out.Resize(4, 2);
      for (size_t i = 0; i < out.rgba.size(); ++i) out.rgba[i] = i % 4 == 3 ? 255 : shade;
      return true;
    };
  }
  std::string ScreenshotPath() const { return (dir / "MyImage.png").string(); }
  std::vector<uint8_t> FileBytes() const {
    std::ifstream in(ScreenshotPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<uint8_t> PngOf(uint8_t grey) const {
    Texture2D t;
    t.Resize(4, 2);
    for (size_t i = 0; i < t.rgba.size(); ++i) t.rgba[i] = i % 4 == 3 ? 255 : grey;
    return EncodeToPNG(t, 3);
  }
};

TEST_F(ShareFixture, EachShareReplacesTheScreenshotAndHandsItOutInPortrait) {
  auto* share = sim.w().CreateObject("Share").AddComponent<ShareFile>();
  share->captureScreen = FakeScreen();
  EXPECT_EQ(share->appString, "Ashgrave https://store.example.org/ashgrave");
  const std::string fileUrl = FileURL(ScreenshotPath());

  for (uint8_t grey : {uint8_t(40), uint8_t(200)}) {
    opened.clear();
    shade = grey;
    share->Share();
    sim.Run(0.1);
    EXPECT_EQ(FileBytes(), PngOf(grey)) << int(grey);  // the newer screen replaced the older file
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, fileUrl);
    EXPECT_EQ(opened[0].orientation, ScreenOrientation::Portrait);  // turned while the share is handed out
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Application::GetClipboardText(), share->appString);
  }
  EXPECT_EQ(captures, 2);
  EXPECT_FALSE(fs::exists(ScreenshotPath() + ".part"));
  ASSERT_TRUE(share->myImage);
  EXPECT_EQ(share->myImage->width, 4);
}

TEST_F(ShareFixture, TheShareButtonSharesWhenPressed) {
  Canvas::screenSize = {1280, 720};
  InputSystem::Of(sim.w());
  GameObject& canvas = ui::Canvas(sim.w(), "Canvas");
  Button& button = BuildShareButton(sim.w(), canvas, ui::Place::At({1, 1}, {-120, -40}, {180, 56}));
  EXPECT_EQ(button.gameObject().name, "ShareButton");
  button.gameObject().GetComponent<ShareFile>()->captureScreen = FakeScreen();
  Input::InjectClick(ScreenCenterOf(*button.rect()));
  sim.Run(0.1);
  EXPECT_EQ(captures, 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].url, FileURL(ScreenshotPath()));
}

TEST_F(ShareFixture, OutsideLandscapeLeftTheFileIsWrittenButNothingIsShared) {
  auto* share = sim.w().CreateObject("Share").AddComponent<ShareFile>();
  share->captureScreen = FakeScreen();
  Screen::SetOrientation(ScreenOrientation::LandscapeRight);
  share->Share();
  sim.Run(0.1);
  EXPECT_EQ(FileBytes(), PngOf(0));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Application::GetClipboardText(), "");
  // Coming back to the game (from a share sheet or any pause) turns it to landscape-left.
  sim.w().ApplicationPause(true);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
  sim.w().ApplicationPause(false);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(ShareFixture, WithoutAScreenNothingIsWrittenAndOnlyTextGoesOut) {
  // An old picture from an earlier share must not go out as this moment's screen.
  std::ofstream(ScreenshotPath()) << "old";
  auto* share = sim.w().CreateObject("Share").AddComponent<ShareFile>();  // the real capture: headless
  auto* general = sim.w().CreateObject("General").AddComponent<GeneralSharing>();
  share->Share();
  sim.Run(0.1);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Application::GetClipboardText(), share->appString);
  general->OnShareTextWithImage();
  sim.Run(0.1);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(general->lastShare.files().empty());
  EXPECT_EQ(Application::GetClipboardText(), "Play Other: https://store.example.org/other");
  EXPECT_EQ(FileBytes(), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_FALSE(general->MyImage);
}

TEST_F(ShareFixture, TheTextShareNeverAttachesAFileTheImageShareDoes) {
  auto* general = sim.w().CreateObject("General").AddComponent<GeneralSharing>();
  general->captureScreen = FakeScreen();
  shade = 90;
  general->OnShareTextWithImage();
  sim.Run(0.1);
  EXPECT_EQ(FileBytes(), PngOf(90));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].url, FileURL(ScreenshotPath()));
  EXPECT_EQ(general->lastShare.subject(), "Media Sharing ");
  EXPECT_EQ(Application::GetClipboardText(), "Play Other: https://store.example.org/other");

  // The picture is still on disk; the text share sends the link alone.
  opened.clear();
  general->OnShareSimpleText();
  sim.Run(0.1);
  EXPECT_TRUE(general->lastShare.files().empty());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].url, "https://store.example.org/other");
  EXPECT_EQ(Application::GetClipboardText(), "https://store.example.org/other");
  EXPECT_EQ(captures, 1);
}

}  // namespace
