#pragma once
// Typed multicast events (C#-style `event += handler`) and a string-keyed bus for the kits.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ash {

// A list of handlers. Handlers are keyed by an owner pointer so that `Remove(this)` undoes
// `Add(this, ...)`; raising while handlers are added or removed is safe (the list is copied).
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id usable with RemoveId. The same owner may add several handlers.
  uint64_t Add(const void* owner, Handler h) {
    uint64_t id = ++nextId_;
    handlers_.push_back({id, owner, std::move(h)});
    return id;
  }
  // Removes every handler the owner added.
  void Remove(const void* owner) {
    std::erase_if(handlers_, [&](const Entry& e) { return e.owner == owner; });
  }
  void RemoveId(uint64_t id) {
    std::erase_if(handlers_, [&](const Entry& e) { return e.id == id; });
  }
  void Clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }

  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (const Entry& e : copy) {
      // A handler removed by an earlier handler in this same raise is skipped.
      bool still = false;
      for (const Entry& cur : handlers_)
        if (cur.id == e.id) { still = true; break; }
      if (still) e.fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    uint64_t id;
    const void* owner;
    Handler fn;
  };
  std::vector<Entry> handlers_;
  uint64_t nextId_ = 0;
};

// Named events carrying an optional payload, for kit-level notifications ("TransmitKill" ...).
class EventBus {
 public:
  using Handler = std::function<void(const std::any&)>;
  uint64_t Subscribe(const std::string& name, const void* owner, Handler h) {
    return events_[name].Add(owner, std::move(h));
  }
  void Unsubscribe(const std::string& name, const void* owner) {
    auto it = events_.find(name);
    if (it != events_.end()) it->second.Remove(owner);
  }
  void UnsubscribeAll(const void* owner) {
    for (auto& [_, ev] : events_) ev.Remove(owner);
  }
  void Raise(const std::string& name, const std::any& payload = {}) const {
    auto it = events_.find(name);
    if (it != events_.end()) it->second.Invoke(payload);
  }

 private:
  std::unordered_map<std::string, Event<const std::any&>> events_;
};

}  // namespace ash
