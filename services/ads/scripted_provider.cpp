/*
 * Keeps a record of each ad and logs the requests made, while the calling script decides how loads
 * and shows turn out. Load only marks an ad, and the next Update settles it as loaded or failed. A
 * full-screen show then stays open, held by covering_ for a created ad or by videoListener_ for a
 * video-network show, until Finish, CloseEarly or FailVideo ends it or its ad is destroyed.
 * Outcomes are reported through posted events.
 */
#include "services/ads/scripted_provider.h"

namespace ash::ads {

// Destroyed ads stay in the map, so liveOnly is what leaves them out; each match adds 1.
int ScriptedAdProvider::Count(AdFormat f, bool liveOnly) const {
  int n = 0;
  for (const auto& [h, ad] : ads) n += ad.format == f && (!liveOnly || !ad.destroyed);
  return n;
}

void ScriptedAdProvider::Initialize() { calls.push_back("Initialize"); }

AdHandle ScriptedAdProvider::Create(AdFormat format, const std::string& unitId, AdPosition position) {
  calls.push_back(std::string("Create ") + ToString(format));
  const AdHandle h = next_++;
  ads[h] = Ad{format, unitId, position};
  return h;
}

// The call is logged before the handle is checked, so requests for unknown or destroyed ads appear
// in the log too. Two loads before one Update count as two in loads but give a single event.
void ScriptedAdProvider::Load(AdHandle h) {
  calls.push_back("Load " + std::to_string(h));
  auto it = ads.find(h);
  if (it == ads.end() || it->second.destroyed) return;
  ++it->second.loads;
  it->second.loading = true;
}

bool ScriptedAdProvider::IsLoaded(AdHandle h) const {
  auto it = ads.find(h);
  return it != ads.end() && !it->second.destroyed && it->second.loaded && !it->second.used;
}

void ScriptedAdProvider::Show(AdHandle h) {
  calls.push_back("Show " + std::to_string(h));
  auto it = ads.find(h);
  if (it == ads.end() || it->second.destroyed) return;
  Ad& ad = it->second;
  // Counts attempts, including those refused below.
  ++ad.shows;
  if (ad.format == AdFormat::Banner) {
    ad.visible = true;
    return;
  }
  // Only a rewarded ad reports the refusal; an interstitial returns without an event.
  if (!ad.loaded || ad.used) {
    if (ad.format == AdFormat::Rewarded) Post(AdEventType::FailedToShow, h, ad.used ? "already shown" : "not loaded");
    return;
  }
  // Nothing here clears this flag, so an ad shows once even if it is loaded again.
  ad.used = true;
  covering_ = h;
  Post(AdEventType::Opening, h);
}

void ScriptedAdProvider::Hide(AdHandle h) {
  calls.push_back("Hide " + std::to_string(h));
  if (auto it = ads.find(h); it != ads.end()) it->second.visible = false;
}

void ScriptedAdProvider::SetPosition(AdHandle h, AdPosition p) {
  calls.push_back(std::string(p == AdPosition::Top ? "Top " : "Bottom ") + std::to_string(h));
  if (auto it = ads.find(h); it != ads.end()) it->second.position = p;
}

float ScriptedAdProvider::HeightInPixels(AdHandle h) const {
  auto it = ads.find(h);
  return it != ads.end() && it->second.format == AdFormat::Banner ? bannerHeight : 0;
}

// Marks the record instead of erasing it, so a test can still inspect it. Clearing covering_ keeps
// a later Finish from posting events for this ad.
void ScriptedAdProvider::Destroy(AdHandle h) {
  calls.push_back("Destroy " + std::to_string(h));
  if (auto it = ads.find(h); it != ads.end()) it->second.destroyed = true;
  if (covering_ == h) covering_ = 0;
}

void ScriptedAdProvider::VideoInitialize(const std::string&, bool) {
  calls.push_back("VideoInitialize");
  ++videoInits;
  videoInitialised_ = true;
}

bool ScriptedAdProvider::VideoIsReady(const std::string& placement) const {
  // A held listener means a show is still running, which blocks a second one.
  return videoInitialised_ && videoReady && !videoListener_ && placement == "rewardedVideo";
}

void ScriptedAdProvider::VideoShow(const std::string& placement, std::shared_ptr<VideoNetworkListener> listener) {
  calls.push_back("VideoShow");
  AdEvent e;
  e.listener = listener;
  e.message = placement;
  if (!VideoIsReady(placement)) {
    e.type = AdEventType::VideoFinish;
    e.result = ShowResult::Failed;
    Post(std::move(e));
    return;
  }
  videoListener_ = std::move(listener);
  videoPlacement_ = placement;
  e.type = AdEventType::VideoStart;
  Post(std::move(e));
}

// Gives up the stored listener before posting, so the provider no longer counts as covering when
// the finish is posted.
void ScriptedAdProvider::EndVideo(ShowResult r) {
  AdEvent e;
  e.type = AdEventType::VideoFinish;
  e.listener = std::move(videoListener_);
  e.message = videoPlacement_;
  e.result = r;
  videoListener_.reset();
  Post(std::move(e));
}

// A video-network show is ended first if there is one. For a rewarded ad the reward goes out ahead
// of the close, the order HouseAdNetwork uses.
void ScriptedAdProvider::Finish() {
  if (videoListener_) return EndVideo(ShowResult::Finished);
  if (!covering_) return;
  if (ads[covering_].format == AdFormat::Rewarded) Post(AdEventType::EarnedReward, covering_);
  Post(AdEventType::Closed, covering_);
  covering_ = 0;
}

void ScriptedAdProvider::CloseEarly() {
  if (videoListener_) return EndVideo(ShowResult::Skipped);
  if (!covering_) return;
  Post(AdEventType::Closed, covering_);
  covering_ = 0;
}

void ScriptedAdProvider::FailVideo() {
  if (videoListener_) EndVideo(ShowResult::Failed);
}

void ScriptedAdProvider::Update(double) {
  for (auto& [h, ad] : ads) {
    if (!ad.loading || ad.destroyed) continue;
    ad.loading = false;
    // failLoads is read here, not in Load, so a script can still change the outcome up to this
    // Update.
    if (failLoads[int(ad.format)]) {
      Post(AdEventType::FailedToLoad, h, failMessage);
    } else {
      ad.loaded = true;
      Post(AdEventType::Loaded, h);
    }
  }
}

}  // namespace ash::ads
