#pragma once
// The game's main loop around one World: clock, preference store, trace, window or headless,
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
  double quitAfter = -1;  // seconds of game time; < 0 runs until the window closes
  uint64_t seed = 1;
  std::string dataDir;    // empty: $XDG_DATA_HOME/ashgrave (or ~/.local/share/ashgrave)
  std::string tracePath;
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool showFps = false;
  bool virtualClock = false;  // a window on the virtual clock: reproducible screenshots at any speed
  bool realTime = false;      // headless on the wall clock (online play follows the server's clock)
  std::vector<std::pair<double, std::string>> screenshots;  // game time, PNG path
  std::string startScene;  // empty: the game's first scene
  // Game-level switches, read by the game's setup.
  bool autoplay = false;
  std::string level;  // "M:L"
};

// The data directory the options name (created when missing).
std::string ResolveDataDir(const std::string& fromOptions);

struct AppContext {
  World& world;
  PrefsStore& prefs;
  const AppOptions& options;
};

// Registers the game's scenes, templates and resources and names the first scene.
// Returns false (with a message) when the game cannot start, e.g. a broken data file.
using GameSetup = std::function<bool(AppContext&, std::string& firstScene, std::string& error)>;

// Runs the game; returns the process exit code.
int RunApp(const AppOptions& options, const GameSetup& setup);

// Parses "SECONDS:PATH" (SECONDS >= 0). False on bad input.
bool ParseScreenshotArg(const std::string& arg, double& seconds, std::string& path);

}  // namespace ash
