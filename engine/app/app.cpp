#include "engine/app/app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/platform/application.h"
#include "engine/platform/frontend.h"
#include "engine/platform/input.h"
#include "engine/ui/ui.h"
#include "engine/audio/audio_output.h"
#include "engine/video/ffmpeg_video.h"

namespace ash {

namespace fs = std::filesystem;

std::string ResolveDataDir(const std::string& fromOptions) {
  if (!fromOptions.empty()) return fromOptions;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "ashgrave").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "ashgrave").string();
  return "ashgrave-data";
}

bool ParseScreenshotArg(const std::string& arg, double& seconds, std::string& path) {
  const size_t colon = arg.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= arg.size()) return false;
  try {
    size_t used = 0;
    seconds = std::stod(arg.substr(0, colon), &used);
    if (used != colon || !(seconds >= 0)) return false;
  } catch (...) {
    return false;
  }
  path = arg.substr(colon + 1);
  return true;
}

namespace {
nlohmann::json TraceValue(PrefsStore::Type type, const std::string& value) {
  try {
    if (type == PrefsStore::Type::Int) return std::stoll(value);
    if (type == PrefsStore::Type::Float) return std::stod(value);
  } catch (...) {
  }
  return value;
}
}  // namespace

int RunApp(const AppOptions& options, const GameSetup& setup) {
  memory::EnableHeapHugePages();  // before anything big is built
  const std::string dataDir = ResolveDataDir(options.dataDir);
  Application::SetPersistentDataPath(dataDir);
  std::string error;
  std::unique_ptr<PrefsStore> prefs = PrefsStore::Open(dataDir, &error);
  if (!prefs) {
    log::error("cannot open the preference store in '{}': {}", dataDir, error);
    return 1;
  }

  std::unique_ptr<Clock> clock;
  if ((options.headless && !options.realTime) || options.virtualClock) clock = std::make_unique<VirtualClock>(1.0 / 60.0);
  else clock = std::make_unique<WallClock>();
  auto worldPtr = std::make_unique<World>(*clock, options.seed);
  World& world = *worldPtr;

  if (!options.tracePath.empty() && !world.trace.Open(options.tracePath)) return 1;
  prefs->onWrite = [&world](const std::string& key, PrefsStore::Type type, const std::string& value) {
    world.trace.Emit("pref_set", {{"key", key}, {"type", PrefsStore::TypeName(type)}, {"value", TraceValue(type, value)}});
  };
  PlayerPrefs::Bind(prefs.get());

  std::unique_ptr<Frontend> frontend;
  if (!options.headless) {
    FrontendOptions fo;
    fo.width = options.width;
    fo.height = options.height;
    fo.fullscreen = options.fullscreen;
    fo.showFps = options.showFps;
    frontend = CreateWindowFrontend(fo, world, &error);
    if (!frontend) {
      log::error("cannot open a window: {}. To play without a window, run with --headless.", error);
      PlayerPrefs::Bind(nullptr);
      return 1;
    }
    if (!StartAudioOutput(world, &error)) log::warn("no sound: {}", error);
  } else {
    Canvas::screenSize = {float(options.width), float(options.height)};
    InputSystem::Of(world);  // bots and tests press buttons through the same input path
  }
  InstallFfmpegVideo();

  AppContext ctx{world, *prefs, options};
  std::string firstScene;
  if (!setup(ctx, firstScene, error)) {
    log::error("{}", error);
    PlayerPrefs::Bind(nullptr);
    return 1;
  }
  if (!options.startScene.empty()) firstScene = options.startScene;
  if (!world.scenes.Has(firstScene)) {
    log::error("no scene named '{}'", firstScene);
    PlayerPrefs::Bind(nullptr);
    return 1;
  }
  world.scenes.LoadScene(firstScene);
  world.ApplyPendingLoads();

  auto shots = options.screenshots;
  std::sort(shots.begin(), shots.end());
  size_t nextShot = 0;
  // A paused game clock must not keep a timed run alive for ever: real time caps it too.
  const double realCap = options.quitAfter >= 0 ? options.quitAfter * 4 + 60 : -1;

  double nextRealTimeFrame = 0;  // headless on the wall clock: frames paced at 60 per second
  while (!world.quitRequested) {
    if (frontend && !frontend->PumpEvents()) break;
    world.Frame();
    if (frontend) frontend->Present();
    if (!frontend && options.realTime) {
      const double now = clock->Now();
      nextRealTimeFrame = std::max(nextRealTimeFrame + 1.0 / 60.0, now - 0.1);
      if (nextRealTimeFrame > now) clock->SleepFor(nextRealTimeFrame - now);
    }
    while (nextShot < shots.size() && double(world.time.time) >= shots[nextShot].first) {
      if (frontend) frontend->Screenshot(shots[nextShot].second);
      else log::warn("screenshot '{}' skipped: headless runs have no window", shots[nextShot].second);
      ++nextShot;
    }
    if (options.quitAfter >= 0 && double(world.time.time) >= options.quitAfter) break;
    if (realCap >= 0 && world.time.realtimeSinceStartup() >= realCap) {
      log::warn("quitting: the game clock stood still for too long");
      break;
    }
  }
  world.trace.Emit("quit");
  // The world goes first (its teardown may still write prefs and free GPU objects), then the window.
  StopAudioOutput();
  worldPtr.reset();
  frontend.reset();
  PlayerPrefs::Bind(nullptr);
  return 0;
}

}  // namespace ash
