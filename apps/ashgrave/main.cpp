// ashgrave: the game, and `ashgrave prefs ...` to read and edit its stored progress.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "apps/ashgrave/PrefsCommand.h"
#include "game/autoplay/BotHands.h"
#include "game/menu/UIManager.h"
#include "game/online/OnlineService.h"
#include "game/scenes/GameSetup.h"


int main(int argc, char** argv) {
  CLI::App cli{"Ashgrave — a first-person zombie shooter"};
  ash::AppOptions opt;
  std::vector<std::string> shots;
  cli.add_flag("--headless", opt.headless, "Run without a window on the virtual clock");
  cli.add_option("--quit-after", opt.quitAfter, "Quit after SECONDS of game time");
  cli.add_option("--seed", opt.seed, "Seed of the random generator");
  cli.add_option("--data-dir", opt.dataDir, "Where the preference store, screenshots and logs live");
  cli.add_option("--trace", opt.tracePath, "Write a JSON-lines trace of the run to FILE");
  cli.add_option("--width", opt.width, "Window width")->check(CLI::Range(320, 7680));
  cli.add_option("--height", opt.height, "Window height")->check(CLI::Range(240, 4320));
  cli.add_flag("--fullscreen", opt.fullscreen, "Fullscreen window");
  cli.add_flag("--show-fps", opt.showFps, "Show the frame-rate counters");
  cli.add_flag("--virtual-clock", opt.virtualClock,
               "Drive the window from the virtual clock (60 steps per game second, as fast as it draws)");
  cli.add_option("--screenshot", shots, "SECONDS:PATH — write a PNG of the window at that game time (repeatable)");
  cli.add_option("--scene", opt.startScene, "Start in this scene instead of the splash");
  cli.add_option("--level", opt.level, "M:L — start mission M, level L");
  cli.add_flag("--autoplay", opt.autoplay, "Let the bot play");
  std::string botDevice;
  cli.add_option("--autoplay-device", botDevice,
                 "How the bot plays a level: actions (default), keyboard (mouse and keys), gamepad, touch");
  std::string menuPage;
  cli.add_option("--menu-page", menuPage,
                 "Developer option: the main menu opens on this page (HOME, MAP, MISSIONOBJECTIVE, EQUIPMENTS, "
                 "WEAPON, SETTINGS, SHOP, QUEST)");

  auto* prefsCmd = cli.add_subcommand("prefs", "Read or edit the stored progress");
  std::vector<std::string> prefsArgs;
  prefsCmd->add_option("args", prefsArgs, "list | get KEY | set KEY TYPE VALUE | clear");
  prefsCmd->add_option("--data-dir", opt.dataDir, "Data directory");

  // Online play.
  std::string onlineServer;
  int onlineChar = -1;
  cli.add_flag("--online", OnlineOptions::online, "With --autoplay: play an online match (real time, also headless)");
  cli.add_option("--server", onlineServer, "HOST:PORT of the room server (default: one inside the game)");
  cli.add_option("--char", onlineChar, "The online character, 0 or 1")->check(CLI::Range(0, 1));
  cli.add_option("--room-wait", OnlineOptions::roomWait, "Seconds a room waits for opponents")->check(CLI::Range(0.0, 3600.0));
  cli.add_option("--match-seconds", OnlineOptions::matchSeconds, "Seconds of an online match")->check(CLI::Range(1.0, 3600.0));

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*prefsCmd) return RunPrefsCommand(opt.dataDir, prefsArgs);
  OnlineService::server = onlineServer;
  OnlineOptions::charNo = onlineChar;
  opt.realTime = OnlineOptions::online;
  if (!botDevice.empty()) {
    const auto device = bot::ParseDevice(botDevice);
    if (!device) {
      std::fprintf(stderr, "ashgrave: --autoplay-device wants one of actions, keyboard, gamepad, touch; got '%s'\n",
                   botDevice.c_str());
      return 2;
    }
    bot::Hands::device = *device;
  }
  if (!menuPage.empty()) {
    UIManager::PageState page;
    if (!UIManager::PageFromName(menuPage, page)) {
      std::fprintf(stderr, "ashgrave: --menu-page wants one of HOME, MAP, MISSIONOBJECTIVE, EQUIPMENTS, WEAPON, "
                           "SETTINGS, SHOP, QUEST; got '%s'\n", menuPage.c_str());
      return 2;
    }
    UIManager::firstPageOverride = page;
  }

  for (const auto& s : shots) {
    double t;
    std::string path;
    if (!ash::ParseScreenshotArg(s, t, path)) {
      std::fprintf(stderr, "ashgrave: --screenshot wants SECONDS:PATH, got '%s'\n", s.c_str());
      return 2;
    }
    opt.screenshots.push_back({t, path});
  }
  return ash::RunApp(opt, SetupGame);
}
