// The real binary's options: one exit code for every usage error, no silent window without a
// display, and the developer options doing what they say on their own.
#include <gtest/gtest.h>

#include "tests/e2e/run_binary.h"

using namespace ash::test;

namespace {

TEST(Options, EveryUsageErrorExitsWithTwo) {
  const std::string dir = TempDir("usage");
  // Numbers must parse whole and fit their type: "12abc" has a valid prefix, 99999999999999999999
  // is above the 64-bit maximum of about 1.8e19, and 1e400 is above a double's maximum of about
  // 1.8e308.
  const std::vector<std::vector<std::string>> cases = {
      {"--no-such-option"},
      {"--seed"},
      {"unexpected", "words"},
      {"--width", "5"},
      {"--seed", "-1"},
      {"--seed", "99999999999999999999"},
      {"--seed", "12abc"},
      {"--quit-after", "nan"},
      {"--quit-after", "1e400"},
      {"--quit-after", "-1"},
      {"--quit-after", "inf"},
      {"--frame-step", "0"},
      {"--screenshot", "soon:a.png"},
      {"--menu-page", "settings"},
      {"--autoplay-device", "joystick"},
      {"--level", "9:9"},
      {"--level", "one"},
      {"--scene", "NoSuchScene"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--headless", "--data-dir", dir};
    args.insert(args.end(), c.begin(), c.end());
    // If an option is wrongly accepted and the game keeps running, the alarm kills it after 60 s
    // and the exit code reads -1, so the case fails instead of hanging.
    const RunResult run = RunGame(args, {.unset = {}, .set = {}, .timeoutSeconds = 60});
    EXPECT_EQ(run.exitCode, 2) << c[0] << (c.size() > 1 ? " " + c[1] : "") << "\n" << run.output;
  }
  EXPECT_EQ(RunGame({"--help"}).exitCode, 0);
}

TEST(Options, WithoutADisplayTheGameSaysSoAndSuggestsHeadless) {
  const std::string dir = TempDir("nodisplay");
  // First no display is named at all, then DISPLAY names one that should not exist.
  // SDL_VIDEODRIVER is dropped in both, so an inherited driver choice cannot stand in for a
  // display. RunGame unsets before it sets, so the second DISPLAY survives.
  const std::vector<RunEnvironment> envs = {
      {.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, .set = {}, .timeoutSeconds = 60},
      {.unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, .set = {{"DISPLAY", ":93"}}, .timeoutSeconds = 60},
  };
  for (const RunEnvironment& env : envs) {
    const RunResult run = RunGame({"--quit-after", "30", "--data-dir", dir}, env);
    // 1 keeps a missing display apart from a usage error, which exits with 2.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no display found"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
  }
}

TEST(Options, MenuPageOpensTheMenuWithoutOtherOptions) {
  const std::string dir = TempDir("menupage");
  const std::string trace = dir + "/trace.jsonl";
  const RunResult run = RunGame({"--headless", "--menu-page", "SHOP", "--quit-after", "2", "--data-dir", dir,
                                 "--trace", trace}, {.unset = {}, .set = {}, .timeoutSeconds = 60});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  bool shop = false;
  // `e` stays non-const because operator[] then yields null for a missing key; on a const json
  // that lookup is undefined.
  for (auto& e : ReadTrace(trace)) shop = shop || (e["event"] == "page_changed" && e["to"] == "SHOP");
  EXPECT_TRUE(shop) << run.output;
}

}  // namespace
