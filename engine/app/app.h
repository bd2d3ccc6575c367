#pragma once
// The game's main loop around one World: clock (whole frames of the virtual clock, paced to real
// time in a window), preference store, trace, window or headless,
// quit time and screenshots. The game itself comes in through `GameSetup`.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace ash {

struct AppOptions {
  bool headless = false;
  // Seconds of game time (or, while the game is paused, of real time) after which the run ends;
  // < 0 runs until the window closes.
  double quitAfter = -1;
  uint64_t seed = 1;
  std::string dataDir;    // empty: $XDG_DATA_HOME/ashgrave (or ~/.local/share/ashgrave)
  std::string tracePath;
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool showFps = false;
  bool virtualClock = false;  // a window not paced to real time: as fast as it draws (screenshots)
  double frameStep = 1.0 / 60.0;  // seconds of the virtual clock per frame; every run steps by it
  bool realTime = false;      // headless paced to real time too (online play follows the server's clock)
  // Game time, PNG path; a relative path lies under the data directory.
  std::vector<std::pair<double, std::string>> screenshots;
  std::string startScene;  // empty: the game's first scene
  // Game-level switches, read by the game's setup.
  bool autoplay = false;
  std::string level;  // "M:L"
  std::string server;  // "HOST:PORT" of ashgrave-server (config, analytics, accounts); empty: the stored setting
};

// The data directory the options name (created when missing).
std::string ResolveDataDir(const std::string& fromOptions);

// Where a screenshot named `path` goes: an absolute path as it is, a relative one under `dataDir`.
std::string ScreenshotPath(const std::string& dataDir, const std::string& path);

struct AppContext {
  World& world;
  PrefsStore& prefs;
  const AppOptions& options;
  bool usageError = false;  // set by a setup that fails on the options, not on the game's files
};

// Registers the game's scenes, templates and resources and names the first scene.
// Returns false (with a message) when the game cannot start, e.g. a broken data file; a failure
// caused by the options also sets `usageError`.
using GameSetup = std::function<bool(AppContext&, std::string& firstScene, std::string& error)>;

// Exit codes of RunApp.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the game could not start or run (store, window, data files)
inline constexpr int kExitUsage = 2;    // the options name something that does not exist

// Runs the game; returns the process exit code.
int RunApp(const AppOptions& options, const GameSetup& setup);

// Parses "SECONDS:PATH" (SECONDS a finite number >= 0). False on bad input.
bool ParseScreenshotArg(const std::string& arg, double& seconds, std::string& path);

}  // namespace ash
