/*
 * Averages the frame rate over short intervals and draws it in a window. Update adds one sample
 * per running frame, the FPS coroutine turns the samples into text and colour and empties the
 * sums, and OnGUI draws the latest result.
 */
#include "game/diagnostics/HUDFPS.h"

#include "game/diagnostics/FrameRateCorner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace ash;

void HUDFPS::Update() {
  // A paused frame has no rate; counting it would turn the average into not-a-number.
  if (time().deltaTime <= 0) return;
  // Dividing the scale by the scaled frame time gives the real rate: at half speed a 20 ms frame
  // has deltaTime 0.01, and 0.5 / 0.01 is 50.
  accum += time().timeScale / time().deltaTime;
  ++frames;
}

std::string HUDFPS::Format(float rate, int decimals) {
  if (std::isnan(rate)) return "NaN";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 10), double(rate));
  return buf;
}

Color HUDFPS::ColorFor(float rate) {
  if (rate >= 30) return Color::green();
  if (rate > 10) return Color::red();
  return Color::yellow();  // also not-a-number: every comparison above fails
}

Routine HUDFPS::FPS() {
  for (;;) {
    const float rate = frames > 0 ? accum / float(frames) : std::nanf("");
    sFPS = Format(rate, nbDecimal);
    color = ColorFor(rate);
    accum = 0;
    frames = 0;
    co_await Wait{frequency};
  }
}

void HUDFPS::OnGUI() {
  if (!styleMade_) {
    style = Gui::DefaultLabelStyle();
    style.textColor = Color::white();
    style.alignment = TextAnchor::MiddleCenter;
    styleMade_ = true;
  }
  style.fontSize = fontSize;
  Gui::color = updateColor ? color : Color::white();
  if (inCorner && !dragged_) startRect = diagnostics::FrameRateCorner(Canvas::screenSize, 0);
  // Taken after the corner placement, so a corner that moves with the screen size is not mistaken
  // for a drag.
  const Rect before = startRect;
  startRect = Gui::Window(0, startRect, [this](int) {
    Gui::Label(Rect{0, 0, startRect.width, startRect.height}, sFPS + " FPS", style);
    if (allowDrag) Gui::DragWindow(Rect{0, 0, float(1e5), float(1e5)});
  }, "");
  if (startRect.x != before.x || startRect.y != before.y) dragged_ = true;
  Gui::color = Color::white();
}
