// The real binary in a window (under xvfb-run in CI) through an online match alone (the room
// server inside the game, two AI teammates): the online panel (character preview, NEXT,
// CONNECT), the matching page (room-closing countdown, then the three seats' avatars) and the match
// HUD (clock, touch controls over the arena) are drawn with content and differ from each other.
//
// Online play runs on the server's real clock while the window paces game time to it, so a
// loaded machine shifts the phases in game time. The run shoots once a second and the trace
// (in game time) says which shot fell in which phase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/png.h"
#include "tests/e2e/run_binary.h"

using namespace ash::test;

namespace {

// Pixels of near-white text in a region.
int WhitePixels(const Png& s, const Region& r) {
  int n = 0;
  for (int y = int(r.y0 * float(s.h)); y < int(r.y1 * float(s.h)); ++y)
    for (int x = int(r.x0 * float(s.w)); x < int(r.x1 * float(s.w)); ++x) {
      const Rgb c = s.at(x, y);
      n += c.r > 200 && c.g > 200 && c.b > 200;
    }
  return n;
}

// Game time of the first trace event of that name (and scene name, when given); -1: none.
double EventTime(const std::vector<nlohmann::json>& trace, const std::string& event, const std::string& name = "") {
  for (const auto& e : trace)
    if (e.value("event", "") == event && (name.empty() || e.value("name", "") == name)) return e.value("t", -1.0);
  return -1;
}

}  // namespace

TEST(ScreensOnline, PanelMatchingPageAndMatchHudAreDrawn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::string dir = TempDir("online-screens");
  // The autoplay opens the panel at about 1.05 s and presses CONNECT half a second later (game
  // time, whatever the machine's speed): the panel at 1.3 s.
  std::vector<std::string> args = {"--online", "--autoplay", "--room-wait", "18", "--match-seconds", "12",
                                   "--data-dir", dir, "--trace", dir + "/trace.jsonl",
                                   "--screenshot", "1.3:" + dir + "/panel.png"};
  constexpr int kShots = 45;  // one a second of game time from 2 s
  for (int i = 0; i < kShots; ++i) {
    args.push_back("--screenshot");
    args.push_back(std::to_string(2 + i) + ":" + dir + "/at" + std::to_string(2 + i) + ".png");
  }
  RunEnvironment env;
  env.timeoutSeconds = 150;
  RunResult run = RunGame(args, env);
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 3000);
  ASSERT_NE(run.output.find("autoplay: online match"), std::string::npos) << run.output.substr(0, 3000);
  const auto trace = ReadTrace(dir + "/trace.jsonl");
  const double arena = EventTime(trace, "scene_loaded", "DemoRoom"), seats = EventTime(trace, "seats_filled"),
               start = EventTime(trace, "match_started"), end = EventTime(trace, "match_ended");
  ASSERT_GT(arena, 0);
  ASSERT_GT(seats, arena);
  ASSERT_GT(start, seats);
  ASSERT_GT(end, start);
  // A shot while the room waits (its countdown runs, the player's avatar shows a second after
  // its character entered), one after the seats were filled, one well inside the match.
  int waitingAt = -1, filledAt = -1, hudAt = -1;
  for (int t = 2; t < 2 + kShots; ++t) {
    if (waitingAt < 0 && t > arena + 1.6 && t < seats - 0.5) waitingAt = t;
    if (filledAt < 0 && t > seats + 0.5 && t < start - 0.5) filledAt = t;
    if (hudAt < 0 && t > start + 1 && t < end - 0.5) hudAt = t;
  }
  ASSERT_GE(waitingAt, 0) << "no shot while the room waits (" << arena << " to " << seats << " s)";
  ASSERT_GE(filledAt, 0) << "no shot between the seat filling (" << seats << " s) and the match (" << start << " s)";
  ASSERT_GE(hudAt, 0) << "no shot inside the match (" << start << " to " << end << " s)";
  const Png panel = LoadPng(dir + "/panel.png");
  const Png matching = LoadPng(dir + "/at" + std::to_string(waitingAt) + ".png");
  const Png filled = LoadPng(dir + "/at" + std::to_string(filledAt) + ".png");
  const Png hud = LoadPng(dir + "/at" + std::to_string(hudAt) + ".png");
  for (const Png* p : {&panel, &matching, &filled, &hud}) {
    ASSERT_EQ(p->w, 1280);
    ASSERT_EQ(p->h, 720);
  }

  // The panel: the stored choice's preview (the first character, blue) in the middle, NEXT
  // beside it, CONNECT (green) at the bottom.
  const Rgb preview = Mean(panel, {0.42f, 0.30f, 0.58f, 0.55f});
  EXPECT_GT(preview.b, preview.r + 60) << "the first character's preview";
  const Rgb connect = Mean(panel, {0.41f, 0.875f, 0.59f, 0.925f});
  EXPECT_GT(connect.g, connect.r + 40) << "the CONNECT button";
  EXPECT_GT(WhitePixels(panel, {0.62f, 0.40f, 0.72f, 0.48f}), 60) << "NEXT";

  // The matching page: while the room waits, the countdown at the top and seat 1 with the
  // player's first character (blue), the other seats empty; once filled, the two teammates with
  // the second character's look (brown).
  EXPECT_GT(WhitePixels(matching, {0.40f, 0.12f, 0.60f, 0.21f}), 150) << "the room-closing countdown";
  const Region seatRegions[3] = {{0.24f, 0.36f, 0.32f, 0.54f}, {0.46f, 0.36f, 0.54f, 0.54f}, {0.68f, 0.36f, 0.76f, 0.54f}};
  const Rgb seat1 = Mean(matching, seatRegions[0]);
  EXPECT_GT(seat1.b, seat1.r + 60) << "seat 1: the player's character";
  const Rgb empty2 = Mean(matching, seatRegions[1]);
  EXPECT_LT(Distance(empty2, Rgb{30, 33, 40}), 40) << "seat 2 still empty";
  for (int s = 1; s < 3; ++s) {
    const Rgb seat = Mean(filled, seatRegions[s]);
    EXPECT_GT(seat.r, seat.b + 40) << "seat " << s + 1 << ": a teammate";
  }

  // The match HUD over the lit arena: the clock at the top, FIRE (red) bottom right, the move
  // stick bottom left.
  EXPECT_GT(DistinctColours(hud), 200u) << "the lit arena, not a flat fill";
  EXPECT_GT(WhitePixels(hud, {0.43f, 0.02f, 0.57f, 0.09f}), 80) << "the match clock";
  const Rgb fire = Mean(hud, {0.86f, 0.70f, 0.96f, 0.88f});
  EXPECT_GT(fire.r, fire.g + 60) << "the FIRE button";
  const Rgb knob = Mean(hud, {0.11f, 0.72f, 0.15f, 0.80f});
  EXPECT_GT(knob.r + knob.g + knob.b, 360) << "the move stick's knob";

  EXPECT_GT(ShareDifferent(panel, matching), 0.05);
  EXPECT_GT(ShareDifferent(matching, filled), 0.02);
  EXPECT_GT(ShareDifferent(matching, hud), 0.3);
  EXPECT_GT(ShareDifferent(panel, hud), 0.3);
  if (!HasFailure()) std::filesystem::remove_all(dir);
}
