// ashgrave: the game, and `ashgrave prefs ...` to read and edit its stored progress.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/autoplay/BotHands.h"
#include "game/menu/UIManager.h"
#include "game/scenes/GameSetup.h"

namespace {

int RunPrefsCommand(const std::string& dataDirOption, const std::vector<std::string>& args) {
  using ash::PrefsStore;
  const std::string dir = ash::ResolveDataDir(dataDirOption);
  std::string error;
  auto store = PrefsStore::Open(dir, &error);
  if (!store) {
    std::fprintf(stderr, "ashgrave prefs: cannot open the store in '%s': %s\n", dir.c_str(), error.c_str());
    return 1;
  }
  const std::string verb = args.empty() ? "" : args[0];
  if (verb == "list" && args.size() == 1) {
    for (const auto& e : store->List())
      std::printf("%s\t%s\t%s\n", e.key.c_str(), PrefsStore::TypeName(e.type), e.value.c_str());
    return 0;
  }
  if (verb == "get" && args.size() == 2) {
    for (const auto& e : store->List())
      if (e.key == args[1]) {
        std::printf("%s\n", e.value.c_str());
        return 0;
      }
    std::fprintf(stderr, "ashgrave prefs: no key '%s'\n", args[1].c_str());
    return 1;
  }
  if (verb == "set" && args.size() == 4) {
    const std::string& key = args[1];
    const std::string& type = args[2];
    const std::string& value = args[3];
    try {
      size_t used = 0;
      if (type == "int") {
        long long v = std::stoll(value, &used);
        if (used != value.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("int");
        store->SetInt(key, int(v));
      } else if (type == "float") {
        float v = std::stof(value, &used);
        if (used != value.size()) throw std::invalid_argument("float");
        store->SetFloat(key, v);
      } else if (type == "string") {
        store->SetString(key, value);
      } else {
        std::fprintf(stderr, "ashgrave prefs: TYPE must be int, float or string (got '%s')\n", type.c_str());
        return 2;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "ashgrave prefs: '%s' is not a valid %s\n", value.c_str(), type.c_str());
      return 2;
    }
    return 0;
  }
  if (verb == "clear" && args.size() == 1) {
    store->DeleteAll();
    return 0;
  }
  std::fprintf(stderr,
               "usage: ashgrave prefs list | get KEY | set KEY int|float|string VALUE | clear  [--data-dir DIR]\n");
  return 2;
}

}  // namespace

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

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*prefsCmd) return RunPrefsCommand(opt.dataDir, prefsArgs);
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
