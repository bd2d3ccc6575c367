#pragma once
// Frame clock. The app injects the source of real time: the wall clock in a window, a virtual
// clock that advances a fixed step per frame when headless (reproducible runs).
#include <chrono>
#include <cstdint>
#include <memory>

namespace ash {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the clock started; never decreases.
  virtual double Now() = 0;
  // Called once per frame before Now() is read; a virtual clock advances here.
  virtual void Tick() {}
  // Blocks the caller (only frame pacing does this); a virtual clock just advances.
  virtual void SleepFor(double seconds) = 0;
  // One turn of a busy wait; a virtual clock lets a sliver of time pass so spins end.
  virtual void Spin() {}
};

class WallClock : public Clock {
 public:
  WallClock() : start_(std::chrono::steady_clock::now()) {}
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void SleepFor(double seconds) override;

 private:
  std::chrono::steady_clock::time_point start_;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double frameSeconds = 1.0 / 60.0) : step_(frameSeconds) {}
  double Now() override { return now_; }
  void Tick() override { now_ += step_; }
  void SleepFor(double seconds) override {
    if (seconds > 0) now_ += seconds;
  }
  void Spin() override { now_ += 1e-4; }
  void Advance(double seconds) { now_ += seconds; }
  double step() const { return step_; }
  void set_step(double s) { step_ = s; }

 private:
  double now_ = 0;
  double step_;
};

// Frame timing values. All in seconds.
struct Time {
  float deltaTime = 0;             // scaled length of this frame
  float unscaledDeltaTime = 0;     // real length of this frame
  float time = 0;                  // scaled time since start (the game clock)
  float unscaledTime = 0;          // real time since start, sampled at frame start
  float timeScale = 1;             // 0 pauses the game clock
  float fixedDeltaTime = 0.02f;    // physics step, scaled
  float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the game clock accepts
  int64_t frameCount = 0;
  bool inFixedStep = false;        // deltaTime reads fixedDeltaTime while true
  Clock* clock = nullptr;

  // False when this frame is stepped but not drawn: a window catching up with real time, or a
  // run without a window.
  bool drawFrame = true;
  // A run without a window (set by the app): no frame is ever drawn nor any sound heard, so
  // what is only seen or heard (effects, debris) may skip its work. Never changes the game.
  bool headless = false;

  // Frame pacing requests (the window front end applies them): -1 = no cap.
  int targetFrameRate = -1;
  int vSyncCount = 1;

  // Real time since start-up, read now (not at frame start).
  double realtimeSinceStartup() const { return clock ? clock->Now() : 0.0; }
};

}  // namespace ash
