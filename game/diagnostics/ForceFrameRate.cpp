/*
 * Start lifts the engine's own frame limits and launches a coroutine that holds each frame to its
 * due time.
 */
#include "game/diagnostics/ForceFrameRate.h"

using namespace ash;

void ForceFrameRate::Start() {
  time().vSyncCount = 0;
  time().targetFrameRate = 9999;
  currentFrameTime = float(time().realtimeSinceStartup());
  StartCoroutine(WaitForNextFrame(), "WaitForNextFrame");
}

Routine ForceFrameRate::WaitForNextFrame() {
  for (;;) {
    co_await EndOfFrame{};
    Clock* clock = time().clock;
    if (!clock || Rate <= 0) continue;
    currentFrameTime += 1.0f / Rate;
    const double t = clock->Now();
    // With 16.4 ms left, this sleeps 6 ms and leaves 10.4 ms to the spin loop.
    const double sleep = double(currentFrameTime) - t - 0.01;
    if (sleep > 0) clock->SleepFor(double(int(sleep * 1000.0)) / 1000.0);  // whole milliseconds
    while (clock->Now() < double(currentFrameTime)) clock->Spin();
  }
}
