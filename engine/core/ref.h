#pragma once
// Handles between objects that know when their target is gone.
//
// Every GameObject and Component owns a LifeToken; a Ref<T> holds the raw pointer plus a weak
// reference to that token. Once the target is destroyed the token reads dead (and is released
// when the owner's memory goes), so the Ref turns falsy instead of dangling.
#include <cassert>
#include <memory>

namespace ash {

struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* ptr, std::weak_ptr<LifeToken> token) : ptr_(ptr), token_(std::move(token)) {}

  // Conversion from a Ref of a derived type.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.raw_unchecked()), token_(other.token()) {}

  bool alive() const {
    if (!ptr_) return false;
    auto t = token_.lock();
    return t && t->alive;
  }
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
    token_.reset();
  }

  // Two refs are equal when they name the same live target (dead refs equal each other, as null).
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(std::nullptr_t) const { return !alive(); }
  bool operator==(const T* p) const { return get() == p; }

  T* raw_unchecked() const { return ptr_; }
  const std::weak_ptr<LifeToken>& token() const { return token_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> token_;
};

}  // namespace ash
