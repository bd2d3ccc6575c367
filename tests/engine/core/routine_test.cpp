// Timed routines on the virtual clock: scaled and realtime waits, stopping, ordering.
#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"

using namespace ash;

namespace {

// Checks when coroutines resume by letting them append to a shared log while the test steps the
// world frame by frame. The fixture owns the clock, world and log and hands the log to one Runner;
// that must happen before a routine starts, since a routine runs up to its first wait inside
// StartCoroutine. Tests then compare the log's content or length with what the elapsed frames
// allow.
struct Runner : Component {
  std::vector<std::string>* log = nullptr;
  // Never ends by itself; it has to be stopped or lose its owner. The tag is taken by value so the
  // coroutine keeps its own copy across the waits.
  Routine Ticker(float every, std::string tag) {
    for (;;) {
      co_await Wait{every};
      // Logs the time in rounded hundredths of a second: 0.25 s gives int(25.5), so "t@25".
      log->push_back(tag + "@" + std::to_string(int(time().time * 100 + 0.5f)));
    }
  }
  Routine Realtime(float s) {
    co_await WaitRealtime{s};
    log->push_back("real");
  }
  Routine EndOfFrameMark() {
    co_await EndOfFrame{};
    log->push_back("eof");
  }
  Routine Child() {
    co_await Wait{0.1f};
    log->push_back("child");
  }
  Routine Parent() {
    log->push_back("parent-start");
    co_await Child();
    log->push_back("parent-end");
  }
  void LateUpdate() override {
    if (markLate) log->push_back("late");
  }
  bool markLate = false;
};

struct Fixture {
  VirtualClock clock{0.05};  // 20 frames per second keeps the numbers readable
  World world{clock};
  std::vector<std::string> log;
  Runner* r = nullptr;
  Fixture() {
    r = world.CreateObject("runner").AddComponent<Runner>();
    r->log = &log;
  }
};

TEST(Routine, ScaledWaitFollowsTimeScale) {
  struct Case {
    float scale;
    double runSeconds;
    size_t expectedTicks;
  };
  // At scale 1, 20 frames of 0.05 s reach the ticks at 0.25, 0.5, 0.75 and 1.0. At 0.5 only half a
  // scaled second passes, so two ticks. At 0 scaled time stands still for all 60 frames.
  for (Case c : {Case{1.0f, 1.0, 4}, Case{0.5f, 1.0, 2}, Case{0.0f, 3.0, 0}}) {
    Fixture f;
    f.world.time.timeScale = c.scale;
    f.r->StartCoroutine(f.r->Ticker(0.25f, "t"));
    // Adding 0.5 rounds to the nearest frame count; a quotient just under a whole number would
    // otherwise lose a frame.
    for (int i = 0; i < int(c.runSeconds / 0.05 + 0.5); ++i) f.world.Frame();
    EXPECT_EQ(f.log.size(), c.expectedTicks) << "time scale " << c.scale;
  }
}

TEST(Routine, RealtimeWaitIgnoresPause) {
  Fixture f;
  f.world.time.timeScale = 0;
  f.r->StartCoroutine(f.r->Realtime(0.3f));
  // Ten frames are 0.5 s of real time, enough for the 0.3 s wait although scaled time is paused.
  for (int i = 0; i < 10; ++i) f.world.Frame();
  EXPECT_EQ(f.log, std::vector<std::string>{"real"});
}

TEST(Routine, StopsOnDeactivateAndByName) {
  Fixture f;
  f.r->StartCoroutine(f.r->Ticker(0.1f, "a"), "A");
  f.r->StartCoroutine(f.r->Ticker(0.1f, "b"), "B");
  f.world.RunFor(0.2);
  f.r->StopCoroutine("A");
  f.log.clear();
  f.world.RunFor(0.2);
  for (auto& s : f.log) EXPECT_EQ(s[0], 'b') << s;
  // Without this check the loop above would also pass on an empty log, that is, if "B" had been
  // stopped too.
  EXPECT_FALSE(f.log.empty());
  // Switched off and on with no frame between, so the stop must happen in the deactivation itself
  // and reactivation must not revive the routines.
  f.r->gameObject().SetActive(false);
  f.r->gameObject().SetActive(true);
  f.log.clear();
  f.world.RunFor(0.5);
  EXPECT_TRUE(f.log.empty()) << "deactivation stops every routine of the object";
  EXPECT_EQ(f.world.scheduler.RunningCount(), 0u);
}

TEST(Routine, EndOfFrameRunsAfterLateUpdate) {
  Fixture f;
  f.r->markLate = true;
  f.world.Frame();  // Start
  f.log.clear();
  f.r->StartCoroutine(f.r->EndOfFrameMark());
  f.world.Frame();
  EXPECT_EQ(f.log, (std::vector<std::string>{"late", "eof"}))
      << "a wait set outside the end-of-frame phase ends in the same frame's end";
}

TEST(Routine, AwaitingAChildResumesWhenItEnds) {
  Fixture f;
  f.r->StartCoroutine(f.r->Parent());
  // The part before the first wait has already run, with no frame stepped.
  EXPECT_EQ(f.log, std::vector<std::string>{"parent-start"});
  f.world.RunFor(0.2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"parent-start", "child", "parent-end"}));
}

TEST(Routine, DestroyedOwnerStopsItsRoutines) {
  Fixture f;
  f.r->StartCoroutine(f.r->Ticker(0.1f, "x"));
  f.world.Destroy(f.r->gameObject());
  // Destruction is deferred, so the routine is only gone once this frame has ended.
  f.world.Frame();
  EXPECT_EQ(f.world.scheduler.RunningCount(), 0u);
  f.world.RunFor(0.5);  // would crash or log if the routine outlived its owner
}

}  // namespace
