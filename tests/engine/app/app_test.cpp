// The main loop's own rules: when a timed run ends, where screenshots and the log go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/app.h"
#include "engine/core/log.h"

namespace ash {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "ashgrave-app-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Counts frames; pauses the game clock from its first frame when asked.
struct FrameCounter : Component {
  static inline int frames = 0;
  static inline bool pause = false;
  void Update() override {
    ++frames;
    if (pause) time().timeScale = 0;
  }
};

GameSetup OneScene() {
  return [](AppContext& ctx, std::string& first, std::string&) {
    ctx.world.scenes.Register("Probe", [](World& w, Scene&) { w.CreateObject("probe").AddComponent<FrameCounter>(); });
    first = "Probe";
    return true;
  };
}

TEST(RunApp, QuitAfterEndsOnGameTimeAndCountsTimeSpentPaused) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.quitAfter = 2;
    o.dataDir = dir.path.string();
    FrameCounter::frames = 0;
    FrameCounter::pause = paused;
    ASSERT_EQ(RunApp(o, OneScene()), kExitOk);
    // 60 frames a second of the virtual clock: about 120 frames either way, not the minute of a
    // safety net or a run that never ends.
    EXPECT_NEAR(FrameCounter::frames, 120, 3);
  }
  FrameCounter::pause = false;
}

TEST(RunApp, LogsIntoTheDataDirectoryAndRefusesAnUnknownScene) {
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.quitAfter = 0.1;
  o.dataDir = dir.path.string();
  o.startScene = "NoSuchScene";
  EXPECT_EQ(RunApp(o, OneScene()), kExitUsage);
  o.startScene.clear();
  ASSERT_EQ(RunApp(o, OneScene()), kExitOk);
  spdlog::default_logger()->flush();
  std::ifstream in(dir.path / "logs" / "ashgrave.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("no scene named 'NoSuchScene'"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("scene 'Probe' loaded"), std::string::npos) << text.str();
}

TEST(RunApp, ScreenshotPathsAndTimes) {
  EXPECT_EQ(ScreenshotPath("/data", "shot.png"), "/data/shot.png");
  EXPECT_EQ(ScreenshotPath("/data", "shots/a.png"), "/data/shots/a.png");
  EXPECT_EQ(ScreenshotPath("/data", "/tmp/a.png"), "/tmp/a.png");
  double t = -1;
  std::string path;
  EXPECT_TRUE(ParseScreenshotArg("2.5:a.png", t, path));
  EXPECT_EQ(t, 2.5);
  EXPECT_EQ(path, "a.png");
  for (const char* bad : {"a.png", ":a.png", "2:", "-1:a.png", "nan:a.png", "inf:a.png", "1e400:a.png", "2s:a.png"})
    EXPECT_FALSE(ParseScreenshotArg(bad, t, path)) << bad;
}

}  // namespace
}  // namespace ash
