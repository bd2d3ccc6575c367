#pragma once
// A provider driven by its caller, for tests: loads complete (or fail) at the next Update, shows
// stay on screen until the script finishes or closes them. Records every call.
#include <map>
#include <string>
#include <vector>

#include "services/ads/ads.h"

namespace ash::ads {

class ScriptedAdProvider : public AdProvider {
 public:
  struct Ad {
    AdFormat format;
    std::string unit;
    AdPosition position = AdPosition::Bottom;
    bool loading = false, loaded = false, visible = false, used = false, destroyed = false;
    int loads = 0, shows = 0;
  };

  // --- the script ---
  bool failLoads[3] = {false, false, false};  // per AdFormat: loads fail with `failMessage`
  std::string failMessage = "No fill";
  float bannerHeight = 50;  // screen pixels
  bool videoReady = true;   // the video network's placement, once initialised

  // The full-screen ad on screen plays to its end: a rewarded ad earns and closes, an
  // interstitial closes, a video-network show finishes.
  void Finish();
  // Closed before its end: no reward; a video-network show reports skipped.
  void CloseEarly();
  // A video-network show fails.
  void FailVideo();
  bool covering() const { return covering_ != 0 || videoListener_ != nullptr; }

  // --- what happened ---
  std::map<AdHandle, Ad> ads;
  std::vector<std::string> calls;  // "Initialize", "Create banner", "Load 3", "Show 3", "VideoShow" ...
  int videoInits = 0;
  int Count(AdFormat f, bool liveOnly) const;

  void Initialize() override;
  AdHandle Create(AdFormat format, const std::string& unitId, AdPosition position) override;
  void Load(AdHandle ad) override;
  bool IsLoaded(AdHandle ad) const override;
  void Show(AdHandle ad) override;
  void Hide(AdHandle ad) override;
  void SetPosition(AdHandle ad, AdPosition position) override;
  float HeightInPixels(AdHandle ad) const override;
  void Destroy(AdHandle ad) override;
  void VideoInitialize(const std::string& gameId, bool testMode) override;
  bool VideoIsReady(const std::string& placement) const override;
  void VideoShow(const std::string& placement, std::shared_ptr<VideoNetworkListener> listener) override;
  void Update(double now) override;

 private:
  void EndVideo(ShowResult r);
  AdHandle next_ = 1;
  AdHandle covering_ = 0;
  bool videoInitialised_ = false;
  std::shared_ptr<VideoNetworkListener> videoListener_;
  std::string videoPlacement_;
};

}  // namespace ash::ads
