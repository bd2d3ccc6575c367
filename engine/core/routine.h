#pragma once
// Timed routines: C++20 coroutines owned by a component and driven by the world's frame loop.
//
//   Routine Blink() {
//     for (;;) { co_await Wait{0.5f}; Toggle(); }     // 0.5 s of scaled game time
//   }
//   StartCoroutine(Blink(), "Blink");
//
// Awaitables: Wait{s} (scaled game time; never ends while the time scale is 0), WaitRealtime{s},
// NextFrame{}, EndOfFrame{} (after rendering), FixedStep{} (after the next physics step),
// Until{predicate} (checked every frame after Update), and another Routine (started at once as
// a child; the parent resumes in the same pass the child ends).
// A routine runs synchronously up to its first co_await when started. Every routine of a
// component stops when its object is deactivated or destroyed, so `this` stays valid inside.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

namespace ash {

class Component;
class Scheduler;

struct Wait { float seconds; };
struct WaitRealtime { float seconds; };
struct NextFrame {};
struct EndOfFrame {};
struct FixedStep {};
struct Until { std::function<bool()> predicate; };

enum class WaitKind : uint8_t { None, Scaled, Realtime, NextFrame, EndOfFrame, Fixed, Until, Child };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint64_t entryId = 0;
    WaitKind kind = WaitKind::None;
    double target = 0;          // seconds, on the clock the kind names
    int64_t setFrame = 0;       // frame the wait was set in
    bool setInEndOfFrame = false;
    std::function<bool()> predicate;
    uint64_t childId = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Suspend {
      bool await_ready() const noexcept { return false; }
      void await_suspend(Handle) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(Wait w);
    Suspend await_transform(WaitRealtime w);
    Suspend await_transform(NextFrame);
    Suspend await_transform(EndOfFrame);
    Suspend await_transform(FixedStep);
    Suspend await_transform(Until u);
    Suspend await_transform(Routine&& child);
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return bool(h_); }

 private:
  Handle h_;
};

// Identifies a started routine; stale once it has ended or been stopped.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

struct Time;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle Start(Component* owner, Routine routine, std::string name = {});
  void Stop(RoutineHandle h);
  void StopByName(const Component* owner, const std::string& name);
  void StopAll(const Component* owner);
  void StopEverything();
  bool IsRunning(RoutineHandle h) const;
  size_t RunningCount() const;

  // Frame phases, called by the world.
  void ResumeUpdatePhase();   // scaled, realtime, next frame, until
  void ResumeFixedPhase();    // after a physics step
  void ResumeEndOfFramePhase();
  void Compact();

  bool inEndOfFramePhase() const { return inEndOfFrame_; }
  const Time& time() const { return time_; }

  // Used by the awaitables.
  uint64_t StartChild(uint64_t parentId, Routine child);

 private:
  struct Entry {
    uint64_t id;
    uint64_t parentId = 0;
    Component* owner;
    std::string name;
    Routine::Handle h;
    bool dead = false;      // stopped or finished; frame destroyed when not executing
    bool executing = false;
  };
  Entry* Find(uint64_t id);
  const Entry* Find(uint64_t id) const;
  void ResumeEntry(Entry& e);
  void Kill(Entry& e);
  bool Ready(const Entry& e, int phase) const;

  const Time& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<uint64_t, Entry*> index_;
  uint64_t nextId_ = 0;
  bool inEndOfFrame_ = false;
};

}  // namespace ash
