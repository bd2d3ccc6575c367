// The whole road of a new player, played by the bot on the real binary: splash, menu pages,
// the guided tutorial, the first level won, back on the map. And the tutorial drawn in a window.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <set>

#include "tests/e2e/png.h"
#include "tests/e2e/run_binary.h"
#include "tests/e2e/store.h"

using namespace ash::test;

namespace {

TEST(Road, FreshPlayerPassesTheTutorialAndWinsTheFirstLevel) {
  const std::string dir = TempDir("road");
  ASSERT_FALSE(dir.empty());
  const std::string trace = dir + "/trace.jsonl";
  RunResult run = RunGame({"--headless", "--autoplay", "--seed", "1", "--quit-after", "600", "--data-dir", dir,
                           "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("autoplay: tutorial done, mission 1 level 1 won"), std::string::npos) << run.output;

  std::vector<std::string> scenes;
  std::vector<int> steps;
  std::set<std::string> ads;
  for (auto& e : ReadTrace(trace)) {
    if (e["event"] == "ad_shown") ads.insert(e["kind"].get<std::string>());
    if (e["event"] == "scene_loaded" && e["name"] != "LoadingScene") scenes.push_back(e["name"].get<std::string>());
    if (e["event"] == "tutorial_step") steps.push_back(e["counter"].get<int>());
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "UiMission", "ZombieBg1Tutorial", "ZombieBg1", "UiMission"}));
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The banner on the menu's home page, the interstitial on the way back from the level.
  EXPECT_EQ(ads, (std::set<std::string>{"banner", "interstitial"}));

  auto store = ReadStore(dir + "/prefs.db");
  const std::pair<const char*, const char*> expected[] = {
      {"AshgraveTUTORIALCOMPLETE", "int:1"},     {"GUN1status", "int:2"},
      {"GUN3status", "int:2"},                   {"AshgravePRIMARYWEAPON", "string:GUN1"},
      {"AshgraveSECONDARYWEAPON", "string:GUN3"},
  };
  for (auto [key, value] : expected) EXPECT_EQ(store[key], value) << key;
}


TEST(ScreensTutorial, TheLessonIsDrawnOverTheStreet) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("screens-tutorial");
  // The bot dismisses the intro at 1 s; at 4 s the first instructions and the street show.
  RunResult run = RunGame({"--virtual-clock", "--autoplay", "--scene", "ZombieBg1Tutorial", "--screenshot",
                           "4:" + dir + "/tutorial.png", "--quit-after", "4.2", "--data-dir", dir});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Png shot = LoadPng(dir + "/tutorial.png");
  ASSERT_EQ(shot.w, 1280);
  ASSERT_EQ(shot.h, 720);
  EXPECT_GT(DistinctColours(shot), 200u) << "the lit, fogged street";
  // The instruction panel (top centre) carries its gold text.
  int gold = 0;
  for (int y = 75; y < 165; ++y)
    for (int x = 260; x < 1020; ++x)
      if (const Rgb p = shot.at(x, y); p.r > 190 && p.g > 130 && p.g < 215 && p.b < 110) ++gold;
  EXPECT_GT(gold, 200) << "instruction text pixels";
}

}  // namespace
