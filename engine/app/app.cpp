#include "engine/app/app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// A window that falls further behind real time than this many frames lets the rest go: the game
// runs slower for a moment instead of racing through a burst of undrawn frames.
constexpr int kMaxCatchUpFrames = 4;
// How often a window run gives freed heap pages back (wall time; each time costs a few ms).
constexpr std::chrono::seconds kHeapReleasePeriod{5};

std::string ResolveDataDir(const std::string& fromOptions) {
  if (!fromOptions.empty()) return fromOptions;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "ashgrave").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "ashgrave").string();
  return "ashgrave-data";
}

std::string ScreenshotPath(const std::string& dataDir, const std::string& path) {
  if (fs::path(path).is_absolute()) return path;
  return (fs::path(dataDir) / path).string();
}

bool ParseScreenshotArg(const std::string& arg, double& seconds, std::string& path) {
  const size_t colon = arg.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= arg.size()) return false;
  try {
    size_t used = 0;
    seconds = std::stod(arg.substr(0, colon), &used);
    if (used != colon || !std::isfinite(seconds) || seconds < 0) return false;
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
void TakeScreenshot(Frontend& frontend, const std::string& path) {
  std::error_code ec;
  if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
  frontend.Screenshot(path);
}

}  // namespace

int RunApp(const AppOptions& options, const GameSetup& setup) {
  // Huge pages for the heap where the frame is the simulation; a window run's frame is bound by
  // drawing, and there the scheme would cost tens of MB (see engine/core/memory.h).
  if (options.headless) memory::EnableHeapHugePages();  // before anything big is built
  const std::string dataDir = ResolveDataDir(options.dataDir);
  Application::SetPersistentDataPath(dataDir);
  std::string error;
  const std::string logFile = (fs::path(dataDir) / "logs" / "ashgrave.log").string();
  if (!log::Setup(logFile, &error)) log::warn("no log file '{}': {}; logging to stderr only", logFile, error);
  std::unique_ptr<PrefsStore> prefs = PrefsStore::Open(dataDir, &error);
  if (!prefs) {
    log::error("cannot open the preference store in '{}': {}", dataDir, error);
    return kExitFailure;
  }

  // Every run steps the game on the virtual clock, one frameStep per frame: headless and
  // --virtual-clock as fast as they go, a window paced to real time (below). A slow or fast
  // machine therefore plays the same game, frame for frame, as a headless run with the same seed.
  auto clock = std::make_unique<VirtualClock>(options.frameStep);
  const bool paced = (!options.headless || options.realTime) && !options.virtualClock;
  auto worldPtr = std::make_unique<World>(*clock, options.seed);
  World& world = *worldPtr;

  if (!options.tracePath.empty() && !world.trace.Open(options.tracePath)) return kExitFailure;
  prefs->onWrite = [&world](const std::string& key, PrefsStore::Type type, const std::string& value) {
    world.trace.Emit("pref_set", {{"key", key}, {"type", PrefsStore::TypeName(type)}, {"value", TraceValue(type, value)}});
  };
  PlayerPrefs::Bind(prefs.get());
  // Writes that may wait (counters, settings, a first start's defaults) are stored at the end of
  // the first frame after each scene load: one transaction for what the scene left and what the
  // new one set up in its first frame, and a crash loses at most a scene's counters.
  long long sceneLoadedInFrame = -1;  // the frame whose end loaded a scene; -1: stored since
  world.scenes.sceneLoaded.Add(&sceneLoadedInFrame, [&](Scene&, LoadSceneMode) {
    sceneLoadedInFrame = world.time.frameCount;
  });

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
      return kExitFailure;
    }
    StartAudioOutput(world);  // says itself when the game runs silent
  } else {
    Canvas::screenSize = {float(options.width), float(options.height)};
    InputSystem::Of(world);  // bots and tests press buttons through the same input path
  }
  // Without a window no frame is ever drawn: what only places things on the screen skips.
  const bool drawn = frontend != nullptr;
  world.time.drawFrame = drawn;
  world.time.headless = !drawn;
  // Headless runs show no picture and play no sound: their video players are the null player
  // (prepared and playing at once), so nothing is decoded and FFmpeg is never loaded. The splash
  // runs on its own timers, so its timing on the virtual clock is the same.
  if (!options.headless) InstallFfmpegVideo();

  AppContext ctx{world, *prefs, options};
  std::string firstScene;
  if (!setup(ctx, firstScene, error)) {
    log::error("{}", error);
    PlayerPrefs::Bind(nullptr);
    return ctx.usageError ? kExitUsage : kExitFailure;
  }
  if (!options.startScene.empty()) firstScene = options.startScene;
  if (!world.scenes.Has(firstScene)) {
    log::error("no scene named '{}'", firstScene);
    PlayerPrefs::Bind(nullptr);
    return options.startScene.empty() ? kExitFailure : kExitUsage;
  }
  world.scenes.LoadScene(firstScene);
  world.ApplyPendingLoads();

  auto shots = options.screenshots;
  std::sort(shots.begin(), shots.end());
  for (auto& shot : shots) shot.second = ScreenshotPath(dataDir, shot.second);
  size_t nextShot = 0;
  // --quit-after ends the run when that much game time has passed or, while the game is paused
  // (time scale 0: a pause menu, the loss screen), when that much real time has: a paused game
  // still ends, and a short pause early on does not cut a timed run short of its screenshots.
  // A game clock slowed to a crawl (a tiny time scale) must not keep a timed run alive for ever.
  const double realCap = options.quitAfter >= 0 ? options.quitAfter * 4 + 60 : -1;

  auto nextHeapRelease = std::chrono::steady_clock::now() + kHeapReleasePeriod;
  // Runs one world frame and what follows it; false when the run is over.
  auto frame = [&](bool present) {
    world.Frame();
    if (sceneLoadedInFrame >= 0 && world.time.frameCount > sceneLoadedInFrame) {
      sceneLoadedInFrame = -1;
      prefs->StoreLaterWrites();
    }
    if (frontend && present) frontend->Present();
    // A window run gives the pages of freed heap memory back every few seconds: start-up, shader
    // builds and the churn of a level leave tens of MB of free holes in the allocator's heaps.
    if (frontend && std::chrono::steady_clock::now() >= nextHeapRelease) {
      memory::ReleaseFreeHeap();
      nextHeapRelease = std::chrono::steady_clock::now() + kHeapReleasePeriod;
    }
    while (nextShot < shots.size() && double(world.time.time) >= shots[nextShot].first) {
      if (frontend) TakeScreenshot(*frontend, shots[nextShot].second);
      else log::warn("screenshot '{}' skipped: headless runs have no window", shots[nextShot].second);
      ++nextShot;
    }
    if (world.quitRequested) return false;
    if (options.quitAfter >= 0) {
      const bool paused = world.time.timeScale <= 0;
      if (double(world.time.time) >= options.quitAfter) return false;
      if (paused && double(world.time.unscaledTime) >= options.quitAfter) return false;
    }
    if (realCap >= 0 && world.time.realtimeSinceStartup() >= realCap) {
      log::warn("quitting: the game clock ran too slowly to reach --quit-after");
      return false;
    }
    return true;
  };

  if (!paced) {
    while (!world.quitRequested) {
      if (frontend && !frontend->PumpEvents()) break;
      if (!frame(true)) break;
    }
  } else {
    // The game advances in whole steps of the virtual clock, as many as real time has passed
    // (at most kMaxCatchUpFrames at a time, drawing only the last); ahead of real time it waits.
    WallClock wall;
    double givenUp = 0;  // seconds of real time the game let go when the machine could not keep up
    bool running = true;
    while (running && !world.quitRequested) {
      if (frontend && !frontend->PumpEvents()) break;  // a headless real-time run has none
      const double owed = wall.Now() - givenUp - clock->Now();
      int frames = int(owed / options.frameStep);
      if (frames < 1) {
        wall.SleepFor(options.frameStep - owed);
        continue;
      }
      if (frames > kMaxCatchUpFrames) {
        givenUp += (frames - kMaxCatchUpFrames) * options.frameStep;
        frames = kMaxCatchUpFrames;
      }
      for (int i = 0; i < frames && running; ++i) {
        const bool last = i + 1 == frames;
        world.time.drawFrame = drawn && last;
        running = frame(last);
      }
      world.time.drawFrame = drawn;
    }
  }
  world.trace.Emit("quit");
  // The world goes first (its teardown may still write prefs and free GPU objects), then the window.
  StopAudioOutput();
  world.scenes.sceneLoaded.Remove(&sceneLoadedInFrame);
  worldPtr.reset();
  frontend.reset();
  PlayerPrefs::Bind(nullptr);
  return kExitOk;
}

}  // namespace ash
