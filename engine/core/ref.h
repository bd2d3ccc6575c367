#pragma once
// Handles between objects that know when their target is gone.
//
// Every GameObject and Component holds a LifeId: a slot of one process-wide table and the slot's
// generation when the slot was handed out. Destroying the owner bumps the slot's generation, so
// every id taken before reads as stale from then on, also after the slot has gone to a new owner.
// A Ref<T> is the raw pointer plus that id; checking it is two plain loads and a compare (no
// reference count, no atomic operation), and it turns falsy instead of dangling.
//
// Threads: ids are handed out and released under a lock (object creation and destruction); a
// check reads the slot without one, so a Ref is checked on the thread that runs its target's
// world (every world runs on one thread).
#include <cassert>
#include <cstdint>
#include <memory>

namespace ash {

struct LifeId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: names nothing (never handed out, or given back)
  inline bool alive() const;
};

// The slot table behind LifeId. Slots live in fixed pages that never move, so a check needs no
// lock even while another thread's world adds pages.
class LifeTable {
 public:
  static constexpr uint32_t kPageBits = 12;  // 4096 slots (16 KiB) a page
  static constexpr uint32_t kPageSlots = 1u << kPageBits;
  static constexpr uint32_t kMaxPages = 1u << 14;  // 64 Mi slots live at once at most

  static LifeId Acquire();
  // Makes `id` and every copy of it stale and frees its slot; a stale or empty id is ignored.
  static void Release(LifeId id);
  static uint32_t GenerationAt(uint32_t index) {
    return pages_[index >> kPageBits][index & (kPageSlots - 1)];
  }
  // Slots handed out and not released (tests, leak checks).
  static size_t LiveCount();

 private:
  static inline uint32_t* pages_[kMaxPages] = {};
  friend struct LifeTableAccess;
};

inline bool LifeId::alive() const { return generation != 0 && LifeTable::GenerationAt(index) == generation; }

// For code that must outlive its target by reference count (kept for callers that hold a
// std::weak_ptr); made on first request, so objects nobody asks it of pay nothing.
struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* ptr, LifeId id) : ptr_(ptr), id_(id) {}

  // Conversion from a Ref of a derived type.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.raw_unchecked()), id_(other.id()) {}

  bool alive() const { return ptr_ && id_.alive(); }
  explicit operator bool() const { return alive(); }

  // nullptr once the target is gone.
  T* get() const { return alive() ? ptr_ : nullptr; }
  T* operator->() const {
    assert(alive() && "Ref used after its target was destroyed: test the Ref (if (ref)) before use");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }

  void reset() {
    ptr_ = nullptr;
    id_ = {};
  }

  // Two refs are equal when they name the same live target (dead refs equal each other, as null).
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(std::nullptr_t) const { return !alive(); }
  bool operator==(const T* p) const { return get() == p; }

  T* raw_unchecked() const { return ptr_; }
  LifeId id() const { return id_; }

 private:
  T* ptr_ = nullptr;
  LifeId id_;
};

}  // namespace ash
