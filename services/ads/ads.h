#pragma once
// The advertising services as the game sees them: a mobile ad service (banner, interstitial,
// rewarded video) and a second video network with one rewarded placement. A provider implements
// both; the game talks to it through the ad objects of ad_system.h and hears back through events
// that AdSystem dispatches on the main thread, from the frame loop.
//
// Providers may report from any thread: every report goes through AdEventQueue::Post and is
// handed to the game on the next frame, never inside the call that caused it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ash::ads {

using AdHandle = uint64_t;  // 0: no ad

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdPosition { Top, Bottom };

// What a service reports about one ad object, or about one video-network show.
enum class AdEventType {
  Loaded,
  FailedToLoad,      // message: the service's reason
  Opening,           // the ad covers the screen (banner: the viewer opened it)
  Closed,
  LeftApplication,
  FailedToShow,      // rewarded: message says why
  EarnedReward,      // rewarded: the viewer watched long enough
  VideoReady,        // video network: placement ready (message: placement)
  VideoStart,        // video network: placement started (message: placement)
  VideoFinish,       // video network: result below (message: placement)
  VideoError,        // video network: message says what went wrong
};

// How a video-network show ended.
enum class ShowResult { Finished, Skipped, Failed };

const char* ToString(AdFormat f);
const char* ToString(ShowResult r);

// The video network calls one of these back for each show it was given.
class VideoNetworkListener {
 public:
  virtual ~VideoNetworkListener() = default;
  virtual void OnReady(const std::string& /*placement*/) {}
  virtual void OnStart(const std::string& /*placement*/) {}
  virtual void OnFinish(const std::string& placement, ShowResult result) = 0;
  virtual void OnError(const std::string& message) = 0;
};

struct AdEvent {
  AdEventType type = AdEventType::Loaded;
  AdHandle ad = 0;                                // the ad object (0 for video-network reports)
  std::string message;                            // reason, or the placement of a video report
  ShowResult result = ShowResult::Failed;         // VideoFinish only
  std::shared_ptr<VideoNetworkListener> listener; // video-network reports: whom to tell
};

// Reports on their way to the main thread. Safe to post from any thread.
class AdEventQueue {
 public:
  void Post(AdEvent e) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(e));
  }
  std::vector<AdEvent> TakeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<AdEvent> out;
    out.swap(events_);
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<AdEvent> events_;
};

// The operations the game calls. Handles are the provider's; an unknown or destroyed handle is
// ignored (and reads as not loaded). Heights are screen pixels.
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  // Set by AdSystem before any other call; the provider posts every report here.
  void Attach(AdEventQueue* queue) { queue_ = queue; }

  // --- mobile ad service ---
  virtual void Initialize() = 0;
  virtual AdHandle Create(AdFormat format, const std::string& unitId, AdPosition position) = 0;
  virtual void Load(AdHandle ad) = 0;
  virtual bool IsLoaded(AdHandle ad) const = 0;
  virtual void Show(AdHandle ad) = 0;
  virtual void Hide(AdHandle ad) = 0;                            // banner
  virtual void SetPosition(AdHandle ad, AdPosition position) = 0; // banner
  virtual float HeightInPixels(AdHandle ad) const = 0;           // banner; 0 otherwise
  virtual void Destroy(AdHandle ad) = 0;

  // --- second video network ---
  virtual void VideoInitialize(const std::string& gameId, bool testMode) = 0;
  virtual bool VideoIsReady(const std::string& placement) const = 0;
  // The listener hears about this show only (ready/start/finish or an error), then is dropped.
  virtual void VideoShow(const std::string& placement, std::shared_ptr<VideoNetworkListener> listener) = 0;

  // Once a frame on the main thread, before the reports are dispatched. `now`: seconds of real
  // time since start (the virtual clock when headless).
  virtual void Update(double /*now*/) {}

 protected:
  void Post(AdEvent e) const {
    if (queue_) queue_->Post(std::move(e));
  }
  void Post(AdEventType type, AdHandle ad, std::string message = {}) const {
    AdEvent e;
    e.type = type;
    e.ad = ad;
    e.message = std::move(message);
    Post(std::move(e));
  }

 private:
  AdEventQueue* queue_ = nullptr;
};

}  // namespace ash::ads
