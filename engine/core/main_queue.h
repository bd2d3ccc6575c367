#pragma once
// Work handed to the main thread by other threads (a service's worker completing an operation).
// Post from any thread; the frame loop drains the queue once a frame (MainQueueSystem, in the
// input step before Update), so the work runs on the main thread between components' callbacks,
// never inside the call that posted it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/world.h"

namespace ash {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work_.push_back(std::move(work));
    }
    posted_.notify_all();
  }
  // Main thread: runs, in posting order, the work posted before the call; work posted while it
  // runs waits for the next drain. Returns how many ran.
  size_t Drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(work_);
    }
    for (auto& w : batch) w();
    return batch.size();
  }
  // Blocks until some work is queued or `seconds` (real time) pass; whether work is queued.
  bool WaitForWork(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return posted_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !work_.empty(); });
  }
  size_t pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return work_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> work_;
};

// Drains a shared queue once a frame, in the input step. `beforeDrain` (optional) runs first on
// the main thread each frame (a service's own per-frame step).
class MainQueueSystem : public WorldSystem {
 public:
  explicit MainQueueSystem(World&) : queue_(std::make_shared<MainThreadQueue>()) {}
  const std::shared_ptr<MainThreadQueue>& queue() const { return queue_; }
  void Input() override {
    for (auto& step : beforeDrain_) step();
    queue_->Drain();
  }
  void AddStep(std::function<void()> step) { beforeDrain_.push_back(std::move(step)); }

 private:
  std::shared_ptr<MainThreadQueue> queue_;
  std::vector<std::function<void()>> beforeDrain_;
};

}  // namespace ash
