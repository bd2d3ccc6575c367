/*
 * Routes provider reports to the game's ad objects and video listeners. Providers post into one
 * queue; Pump lets the provider advance, then Dispatch empties the queue and passes each report to
 * its listener or, through the handle map, to the live ad. That map holds weak references, so
 * registration alone never keeps an ad alive. Each ad's Deliver then turns the report into one of
 * its own events.
 */
#include "services/ads/ad_system.h"

#include "engine/core/log.h"

namespace ash::ads {

const char* ToString(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "?";
}

const char* ToString(ShowResult r) {
  switch (r) {
    case ShowResult::Finished: return "finished";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Failed: return "failed";
  }
  return "?";
}

AdService::AdService(std::unique_ptr<AdProvider> provider, AdUnits units)
    : provider_(std::move(provider)), units_(std::move(units)) {
  provider_->Attach(&queue_);
}

// Update runs first, so reports it posts synchronously go out in this same call.
void AdService::Pump(double now) {
  provider_->Update(now);
  Dispatch();
}

void AdService::Dispatch() {
  // Reports posted by the handlers below wait for the next dispatch.
  for (AdEvent& e : queue_.TakeAll()) {
    // Video reports carry their listener and bypass the handle map; the event's shared pointer
    // keeps the listener alive during the callback.
    if (e.listener) {
      switch (e.type) {
        case AdEventType::VideoReady: e.listener->OnReady(e.message); break;
        case AdEventType::VideoStart: e.listener->OnStart(e.message); break;
        case AdEventType::VideoFinish: e.listener->OnFinish(e.message, e.result); break;
        case AdEventType::VideoError: e.listener->OnError(e.message); break;
        default: break;
      }
      continue;
    }
    auto it = objects_.find(e.ad);
    if (it == objects_.end()) continue;  // the ad was destroyed: its report is dropped
    // The locked pointer keeps the ad alive through its own handler. If two reports are queued for
    // handle 7 and the first handler drops the last outside reference, the ad is destroyed after
    // Deliver returns and the second report finds no entry.
    if (std::shared_ptr<AdObject> ad = it->second.lock()) ad->Deliver(e);
  }
}

AdObject::AdObject(std::shared_ptr<AdService> service, AdFormat format, const std::string& unitId,
                   AdPosition position)
    : service_(std::move(service)) {
  // The parameter has been moved from, so only the member is usable here. Registration waits for
  // MakeAd, because no shared pointer owns the object yet.
  handle_ = service_->provider().Create(format, unitId, position);
}

AdObject::~AdObject() {
  // A zero handle means no provider ad was created and MakeAd registered nothing.
  if (!handle_) return;
  service_->Unregister(handle_);
  service_->provider().Destroy(handle_);
}

namespace {

// Banners and interstitials report the same five events; anything else is not theirs and is dropped.
template <class Ad>
void DeliverDisplayEvent(Ad& ad, const AdEvent& e) {
  switch (e.type) {
    case AdEventType::Loaded: ad.OnAdLoaded(); break;
    case AdEventType::FailedToLoad: ad.OnAdFailedToLoad(e.message); break;
    case AdEventType::Opening: ad.OnAdOpening(); break;
    case AdEventType::Closed: ad.OnAdClosed(); break;
    case AdEventType::LeftApplication: ad.OnAdLeavingApplication(); break;
    default: break;
  }
}

}  // namespace

void BannerView::Deliver(const AdEvent& e) { DeliverDisplayEvent(*this, e); }

void InterstitialAd::Deliver(const AdEvent& e) { DeliverDisplayEvent(*this, e); }

// The reward is raised independently of closing, in whatever order the provider posted the two.
void RewardedAd::Deliver(const AdEvent& e) {
  switch (e.type) {
    case AdEventType::Loaded: OnAdLoaded(); break;
    case AdEventType::FailedToLoad: OnAdFailedToLoad(e.message); break;
    case AdEventType::Opening: OnAdOpening(); break;
    case AdEventType::FailedToShow: OnAdFailedToShow(e.message); break;
    case AdEventType::Closed: OnAdClosed(); break;
    case AdEventType::EarnedReward: OnUserEarnedReward(); break;
    default: break;
  }
}

}  // namespace ash::ads
