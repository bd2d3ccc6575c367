// ashgrave: the game, and `ashgrave prefs ...` to read and edit its stored progress.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "apps/ashgrave/CliNumbers.h"
#include "apps/ashgrave/PrefsCommand.h"
#include "game/autoplay/BotHands.h"
#include "game/menu/UIManager.h"
#include "game/online/OnlineService.h"
#include "game/scenes/GameSetup.h"
#include "game/scenes/Scenes.h"

namespace {

// Every usage error (an unknown option, a bad value, a missing argument) exits with this code.
constexpr int kUsageError = 2;

}  // namespace

// Parses first, then checks the values CLI11 could not judge, and starts the game last, so a usage
// error returns before RunApp is called. Some options land in opt, others in static members that
// the game reads.
int main(int argc, char** argv) {
  CLI::App cli{"Ashgrave — a first-person zombie shooter"};
  ash::AppOptions opt;
  std::vector<std::string> shots;
  cli.add_flag("--headless", opt.headless, "Run without a window on the virtual clock");
  // Kept as text so that the strict parsers in CliNumbers decide what a number is, and so that
  // empty can mean "not given".
  std::string quitAfter, seed, frameStep;
  cli.add_option("--quit-after", quitAfter,
                 "Quit after SECONDS (0 to 1000000) of game time, or of real time while the game is paused");
  cli.add_option("--seed", seed, "Seed of the random generator: a whole number from 0 to 18446744073709551615");
  cli.add_option("--data-dir", opt.dataDir, "Where the preference store, screenshots and logs live");
  cli.add_option("--trace", opt.tracePath, "Write a JSON-lines trace of the run to FILE");
  cli.add_option("--width", opt.width, "Window width")->check(CLI::Range(320, 7680));
  cli.add_option("--height", opt.height, "Window height")->check(CLI::Range(240, 4320));
  cli.add_flag("--fullscreen", opt.fullscreen, "Fullscreen window");
  cli.add_flag("--show-fps", opt.showFps, "Show the frame-rate counters");
  cli.add_flag("--virtual-clock", opt.virtualClock,
               "Drive the window from the virtual clock (60 steps per game second, as fast as it draws)");
  cli.add_option("--frame-step", frameStep,
                 "Developer option: seconds the virtual clock advances per frame (0.001 to 0.25, default 1/60)");
  cli.add_option("--screenshot", shots, "SECONDS:PATH — write a PNG of the window at that game time (repeatable)");
  cli.add_option("--scene", opt.startScene, "Start in this scene instead of the splash");
  cli.add_option("--level", opt.level, "M:L — start mission M, level L");
  cli.add_flag("--autoplay", opt.autoplay, "Let the bot play");
  cli.add_option("--server", opt.server,
                 "HOST:PORT of ashgrave-server for remote values, analytics and accounts (default: the stored "
                 "setting RemoteServer; none: the built-in values), and for online rooms (none: one inside the game)");
  std::string botDevice;
  cli.add_option("--autoplay-device", botDevice,
                 "How the bot plays a level: actions (default), keyboard (mouse and keys), gamepad, touch");
  std::string menuPage;
  cli.add_option("--menu-page", menuPage,
                 "Developer option: the main menu opens on this page (HOME, MAP, MISSIONOBJECTIVE, EQUIPMENTS, "
                 "WEAPON, SETTINGS, SHOP, QUEST)");

  // The words after "prefs" are gathered unchecked; RunPrefsCommand judges the verb and the
  // argument count.
  auto* prefsCmd = cli.add_subcommand("prefs", "Read or edit the stored progress");
  std::vector<std::string> prefsArgs;
  prefsCmd->add_option("args", prefsArgs, "list | get KEY | set KEY TYPE VALUE | clear");
  // Bound to the same field as the main --data-dir, so the option works on either side of the word
  // "prefs".
  prefsCmd->add_option("--data-dir", opt.dataDir, "Data directory");

  // Online play.
  int onlineChar = -1;
  // This flag and the two time limits below write straight into OnlineOptions, so their defaults
  // are whatever those static members start with.
  cli.add_flag("--online", OnlineOptions::online, "With --autoplay: play an online match (real time, also headless)");
  // The range applies only to a value that was typed; the default -1 passes through to
  // OnlineOptions::charNo as "not chosen".
  cli.add_option("--char", onlineChar, "The online character, 0 or 1")->check(CLI::Range(0, 1));
  cli.add_option("--room-wait", OnlineOptions::roomWait, "Seconds a room waits for opponents")->check(CLI::Range(0.0, 3600.0));
  cli.add_option("--match-seconds", OnlineOptions::matchSeconds, "Seconds of an online match")->check(CLI::Range(1.0, 3600.0));

  try {
    // CLI11 throws for --help as well as for errors, so both arrive in the handler below.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);  // prints the help, or the error and a hint
    // CLI11 has a different code for each kind of error; they are folded into one, while help
    // keeps 0.
    return code == 0 ? 0 : kUsageError;
  }
  // Comes before the checks below, which concern only a run of the game.
  if (*prefsCmd) return RunPrefsCommand(opt.dataDir, prefsArgs);
  if (!quitAfter.empty()) {
    const auto seconds = cli::ParseSeconds(quitAfter, cli::kMaxQuitAfterSeconds);
    if (!seconds) {
      std::fprintf(stderr, "ashgrave: --quit-after wants seconds from 0 to %.0f, got '%s'\n",
                   cli::kMaxQuitAfterSeconds, quitAfter.c_str());
      return kUsageError;
    }
    opt.quitAfter = *seconds;
  }
  if (!seed.empty()) {
    const auto value = cli::ParseSeed(seed);
    if (!value) {
      std::fprintf(stderr, "ashgrave: --seed wants a whole number from 0 to 18446744073709551615, got '%s'\n",
                   seed.c_str());
      return kUsageError;
    }
    opt.seed = *value;
  }
  if (!frameStep.empty()) {
    const auto step = cli::ParseSeconds(frameStep, 0.25);
    // ParseSeconds guards only the upper end, so 0 or 0.0005 gets through it and is refused here.
    // A step of 0 would leave the virtual clock standing still.
    if (!step || *step < 0.001) {
      std::fprintf(stderr, "ashgrave: --frame-step wants seconds from 0.001 to 0.25, got '%s'\n", frameStep.c_str());
      return kUsageError;
    }
    opt.frameStep = *step;
  }
  OnlineService::server = opt.server;  // one HOST:PORT reaches the rooms and the HTTP side
  OnlineOptions::charNo = onlineChar;
  opt.realTime = OnlineOptions::online;
  if (!botDevice.empty()) {
    // Without the option Hands::device is left untouched and keeps its own default.
    const auto device = bot::ParseDevice(botDevice);
    if (!device) {
      std::fprintf(stderr, "ashgrave: --autoplay-device wants one of actions, keyboard, gamepad, touch; got '%s'\n",
                   botDevice.c_str());
      return kUsageError;
    }
    bot::Hands::device = *device;
  }
  if (!menuPage.empty()) {
    UIManager::PageState page;
    // page has no value until PageFromName returns true, so it must not be read on the failing
    // path.
    if (!UIManager::PageFromName(menuPage, page)) {
      std::fprintf(stderr, "ashgrave: --menu-page wants one of HOME, MAP, MISSIONOBJECTIVE, EQUIPMENTS, WEAPON, "
                           "SETTINGS, SHOP, QUEST; got '%s'\n", menuPage.c_str());
      return kUsageError;
    }
    // Stored even when another first scene was asked for: "--menu-page SHOP --level 1:2" keeps the
    // level as the start, and the override stays set.
    UIManager::firstPageOverride = page;
    // The menu page is the point of the run: start in the menu instead of the splash's minute and a
    // half, unless another first scene was asked for.
    if (opt.startScene.empty() && opt.level.empty()) opt.startScene = kMenuScene;
  }

  for (const auto& s : shots) {
    double t;
    std::string path;
    // t and path are filled in by this call and used only when it succeeds. The first bad argument
    // ends the run, even if earlier ones were fine.
    if (!ash::ParseScreenshotArg(s, t, path)) {
      std::fprintf(stderr, "ashgrave: --screenshot wants SECONDS:PATH, got '%s'\n", s.c_str());
      return kUsageError;
    }
    opt.screenshots.push_back({t, path});
  }
  // SetupGame is passed as a function for RunApp to call, not run here; RunApp's result becomes
  // the exit status.
  return ash::RunApp(opt, SetupGame);
}
