// Frame pacing and the frame-rate counters.
#include <gtest/gtest.h>

#include <cmath>

#include "game/diagnostics/ForceFrameRate.h"
#include "game/diagnostics/FpsDisplay.h"
#include "game/diagnostics/HUDFPS.h"
#include "tests/game/sim_world.h"

using namespace ash;

// Checks frame timing and the two frame-rate displays on a virtual clock, whose fixed step per
// frame makes the expected times and rates exact enough to state. The pacer is judged by when
// frames end, the counters by their text, their colour and the draw commands they leave in Gui.
// Canvas::screenSize is shared by all worlds, so tests that change it set it back to 1280 by 720
// at their end.
TEST(ForceFrameRate, FramesEndOnTheGridAndALateFrameCatchesUp) {
  VirtualClock clock(0.005);  // each frame's own work takes 5 ms
  World w(clock);
  auto* pacer = w.CreateObject("pacer").AddComponent<ForceFrameRate>();
  pacer->Rate = 50;
  std::vector<double> ends;
  for (int i = 0; i < 5; ++i) {
    w.Frame();
    ends.push_back(clock.Now());
  }
  // Rate 50 gives a 20 ms grid, so 5 ms of work is followed by a wait of about 15 ms. The gap
  // after the very first frame is left out, and checking starts with the one between the second
  // and third.
  for (size_t i = 2; i < ends.size(); ++i) EXPECT_NEAR(ends[i] - ends[i - 1], 0.020, 0.0005) << i;
  // One frame of 45 ms: the next frame finds the grid behind and does not wait.
  clock.set_step(0.045);
  w.Frame();
  clock.set_step(0.005);
  const double lateEnd = clock.Now();
  w.Frame();
  EXPECT_NEAR(clock.Now() - lateEnd, 0.005, 0.0005) << "no wait while the grid is behind";
  // Two frames go unmeasured while the pacer gets back in step after the 45 ms one.
  w.Frame();
  w.Frame();
  const double a = clock.Now();
  w.Frame();
  EXPECT_NEAR(clock.Now() - a, 0.020, 0.0005) << "back on the 20 ms grid";
  EXPECT_EQ(w.time.vSyncCount, 0);
  EXPECT_EQ(w.time.targetFrameRate, 9999);
}

TEST(HUDFPS, TextAndColourByRate) {
  struct Case {
    float rate;
    int decimals;
    const char* text;
    Color color;
  };
  // The limits themselves are covered: 30 is still green and 10 already yellow, with 20 red
  // between them. Asking for 12 decimals gives ten. NaN, which compares false with every limit,
  // comes out yellow.
  const Case cases[] = {
      {45, 1, "45.0", Color::green()}, {30, 1, "30.0", Color::green()}, {20, 1, "20.0", Color::red()},
      {10, 0, "10", Color::yellow()},  {8, 1, "8.0", Color::yellow()},   {60, 12, "60.0000000000", Color::green()},
      {std::nanf(""), 1, "NaN", Color::yellow()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HUDFPS::Format(c.rate, c.decimals), c.text);
    EXPECT_EQ(HUDFPS::ColorFor(c.rate), c.color) << c.text;
  }
}

TEST(HUDFPS, FirstUpdateShowsNotANumberThenTheRate) {
  VirtualClock clock(1.0 / 45.0);
  World w(clock);
  auto* hud = w.CreateObject("hud").AddComponent<HUDFPS>();
  // After a single frame there is no rate to show yet, hence the text NaN in yellow; 0.6 s more is
  // enough for the first real figure.
  w.Frame();
  EXPECT_EQ(hud->sFPS, "NaN");
  EXPECT_EQ(hud->color, Color::yellow());
  w.RunFor(0.6);
  EXPECT_EQ(hud->sFPS, "45.0");
  EXPECT_EQ(hud->color, Color::green());
  Gui::BeginFrame();
  w.Frame();
  bool labelled = false;
  for (auto& cmd : Gui::commands())
    if (cmd.kind == Gui::Command::Kind::Label && cmd.text == "45.0 FPS") labelled = true;
  EXPECT_TRUE(labelled);
}

TEST(FpsDisplay, DrawsAlongTheBottomTenth) {
  VirtualClock clock(1.0 / 30.0);
  World w(clock);
  Canvas::screenSize = {1920, 1080};
  auto* d = w.CreateObject("fps").AddComponent<FpsDisplay>();
  w.RunFor(1.0);
  EXPECT_NEAR(d->fps, 30, 1);
  Gui::BeginFrame();
  w.Frame();
  ASSERT_FALSE(Gui::commands().empty());
  const auto& cmd = Gui::commands().back();
  // A tenth of 1080 is 108, so the strip starts at 1080 - 108 = 972, and the font is as tall as
  // the strip.
  EXPECT_EQ(cmd.rect.y, 972);
  EXPECT_EQ(cmd.rect.height, 108);
  EXPECT_EQ(cmd.style.fontSize, 108);
  EXPECT_EQ(cmd.text.rfind("FPS:", 0), 0u);
  Canvas::screenSize = {1280, 720};
}

TEST(FrameRateCounters, InTheirCornerBothStackUnderThePauseButton) {
  VirtualClock clock(1.0 / 30.0);
  World w(clock);
  // The third size is 4:3, where the width and height ratios differ and the blended scale matters.
  for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(1024, 768)}) {
    Canvas::screenSize = screen;
    GameObject& o = w.CreateObject("fps");
    o.AddComponent<HUDFPS>()->inCorner = true;
    o.AddComponent<FpsDisplay>()->inCorner = true;
    w.RunFor(0.6);
    Gui::BeginFrame();
    w.Frame();
    // Left empty, so a counter that was not drawn fails the width check below.
    Rect window{}, label{};
    for (const auto& cmd : Gui::commands()) {
      if (cmd.kind == Gui::Command::Kind::Window) window = cmd.rect;
      if (cmd.kind == Gui::Command::Kind::Label && cmd.text.rfind("FPS:", 0) == 0) label = cmd.rect;
    }
    // At the level HUD's right edge (the canvas scale blends the width and height ratios): the
    // pause button ends 75 reference pixels from the top, the kill counters 116 from the right
    // edge, and the right column of buttons starts 344 from the bottom.
    const float scale = std::sqrt(screen.x / 1280 * screen.y / 720);
    // At 1920 by 1080 the scale is 1.5, so both boxes must lie between y = 112.5 and 1080 - 516 =
    // 564, and start no further left than 1920 - 174 = 1746.
    for (const Rect& r : {window, label}) {
      EXPECT_GT(r.width, 0) << screen.x;
      EXPECT_GE(r.y, 75 * scale) << screen.x;
      EXPECT_LE(r.x + r.width, screen.x) << screen.x;
      EXPECT_GE(r.x, screen.x - 116 * scale) << screen.x;
      EXPECT_LE(r.y + r.height, screen.y - 344 * scale) << screen.x;
    }
    EXPECT_GE(label.y, window.y + window.height) << "stacked, not overlapping";
    // The extra frame completes the removal, so the counters of one size do not draw in the next
    // round.
    w.Destroy(o);
    w.Frame();
  }
  Canvas::screenSize = {1280, 720};
}
