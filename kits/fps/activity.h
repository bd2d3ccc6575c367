#pragma once
// Player activities and attempts: how input, interface buttons and game code ask the player's
// components to do something without knowing which component does it.
//
// An Activity lasts (attack held, reloading, zooming); an Attempt is one request that someone may
// accept (switch to weapon 2, fire one shot). Components register conditions and tryers keyed by
// an owner pointer and remove them with RemoveOwner(this) when they stop serving.
#include <functional>
#include <vector>

#include "engine/core/events.h"

namespace ash::fps {

class Activity {
 public:
  bool Active() const { return active_; }

  // Starts when not active, at least one component serves it (has registered a start condition)
  // and every start condition agrees. Raises onStart.
  bool TryStart() {
    if (active_ || startConditions_.empty()) return false;
    for (const Entry& e : Copy(startConditions_))
      if (!e.fn()) return false;
    active_ = true;
    onStart.Invoke();
    return true;
  }
  // Stops when active and every stop condition agrees. Raises onStop.
  bool TryStop() {
    if (!active_) return false;
    for (const Entry& e : Copy(stopConditions_))
      if (!e.fn()) return false;
    ForceStop();
    return true;
  }
  // Without asking anyone (a weapon switch cancels a reload; a finished reload ends itself).
  void ForceStop() {
    if (!active_) return;
    active_ = false;
    onStop.Invoke();
  }

  void AddStartCondition(const void* owner, std::function<bool()> fn) { startConditions_.push_back({owner, std::move(fn)}); }
  void AddStopCondition(const void* owner, std::function<bool()> fn) { stopConditions_.push_back({owner, std::move(fn)}); }
  void RemoveOwner(const void* owner) {
    std::erase_if(startConditions_, [&](const Entry& e) { return e.owner == owner; });
    std::erase_if(stopConditions_, [&](const Entry& e) { return e.owner == owner; });
    onStart.Remove(owner);
    onStop.Remove(owner);
  }

  Event<> onStart;
  Event<> onStop;

 private:
  struct Entry {
    const void* owner;
    std::function<bool()> fn;
  };
  static std::vector<Entry> Copy(const std::vector<Entry>& v) { return v; }  // conditions may unregister
  std::vector<Entry> startConditions_, stopConditions_;
  bool active_ = false;
};

template <class... Args>
class Attempt {
 public:
  // Offers the request to every tryer in registration order; true as soon as one accepts.
  bool TryStart(Args... args) {
    auto copy = tryers_;
    for (const Entry& e : copy)
      if (e.fn(args...)) return true;
    return false;
  }
  void AddTryer(const void* owner, std::function<bool(Args...)> fn) { tryers_.push_back({owner, std::move(fn)}); }
  void RemoveOwner(const void* owner) {
    std::erase_if(tryers_, [&](const Entry& e) { return e.owner == owner; });
  }
  bool served() const { return !tryers_.empty(); }

 private:
  struct Entry {
    const void* owner;
    std::function<bool(Args...)> fn;
  };
  std::vector<Entry> tryers_;
};

}  // namespace ash::fps
