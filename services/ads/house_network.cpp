/*
 * Runs an ad network on a simulated clock: requests change an ad's state at once, and Update moves
 * that state on as time passes. A load picks a promotion and a ready time, Update turns it into a
 * loaded ad, a show puts it on screen as the cover, and EndCover takes it down again. Results
 * leave as posted events, not as return values. One cover slot serves interstitials, rewarded ads
 * and the separate video-network calls, so at most one of them is on screen. Times are compared
 * with the value last given to Update, so nothing loads or ends until it is called again.
 */
#include "services/ads/house_network.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace ash::ads {

namespace {
// No finite time reaches infinity, so a show time of kNever passes through the comparisons and
// std::max below without a special case.
constexpr double kNever = std::numeric_limits<double>::infinity();
}

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings, std::function<int()> screenHeight)
    : settings_(std::move(settings)), screenHeight_(std::move(screenHeight)) {}

// The limits are inclusive: 400 pixels gives 32, 401 and 720 give 50, 721 gives 90.
float HouseAdNetwork::SmartBannerHeight(int screenHeight) {
  if (screenHeight <= 400) return 32;
  if (screenHeight <= 720) return 50;
  return 90;
}

void HouseAdNetwork::Initialize() { initialized_ = true; }

bool HouseAdNetwork::ServesUnit(AdFormat format, const std::string& unit) const {
  switch (format) {
    case AdFormat::Banner: return unit == settings_.units.banner;
    case AdFormat::Interstitial: return unit == settings_.units.interstitial;
    case AdFormat::Rewarded: return unit == settings_.units.rewarded;
  }
  return false;
}

// Takes promotions in turn, with a separate cursor per format that starts at 0. With three
// promotions, a cursor at 2 and promotion 2 not fitting, the search wraps to 0, returns 0 if that
// fits and leaves the cursor at 1. An empty list skips the loop, so the modulo never sees a zero
// divisor.
int HouseAdNetwork::NextPromo(AdFormat format) {
  const int n = int(settings_.promotions.size());
  int& next = nextPromo_[int(format)];
  for (int tries = 0; tries < n; ++tries) {
    const int i = (next + tries) % n;
    const Promotion& p = settings_.promotions[size_t(i)];
    const bool fits = format == AdFormat::Banner ? p.banner : format == AdFormat::Interstitial ? p.interstitial : p.video;
    if (fits) {
      next = (i + 1) % n;
      return i;
    }
  }
  return -1;
}

HouseAdNetwork::Ad* HouseAdNetwork::Find(AdHandle h) {
  auto it = ads_.find(h);
  return it == ads_.end() ? nullptr : &it->second;
}
const HouseAdNetwork::Ad* HouseAdNetwork::Find(AdHandle h) const {
  auto it = ads_.find(h);
  return it == ads_.end() ? nullptr : &it->second;
}

// Handles count up from 1, which leaves 0 free to mark a video-network show in Cover.
AdHandle HouseAdNetwork::Create(AdFormat format, const std::string& unitId, AdPosition position) {
  const AdHandle h = nextHandle_++;
  ads_[h] = Ad{format, unitId, position};
  return h;
}

// The cool-down runs from the last opening: shown at 100 with a 60 second cool-down, the next may
// show from 160. The starting value of lastInterstitialAt_ lies so far in the past that the first
// one does not wait.
double HouseAdNetwork::InterstitialAllowedFrom() const {
  if (settings_.interstitialsPerSession > 0 && interstitialsShown_ >= settings_.interstitialsPerSession) return kNever;
  return lastInterstitialAt_ + settings_.interstitialCooldownSeconds;
}

bool HouseAdNetwork::InterstitialAllowedAt(double t) const { return t >= InterstitialAllowedFrom(); }

void HouseAdNetwork::Load(AdHandle h) {
  Ad* ad = Find(h);
  // A load in progress or an ad on screen is left alone. A loaded or used ad may load again and
  // then takes the next promotion in turn.
  if (!ad || ad->state == State::Loading || ad->state == State::Showing) return;
  if (!initialized_) ash::log::warn("house ads: loading before the network was initialised");
  // Both refusals below post their failure right away instead of waiting for Update, and return
  // the ad to Idle so an earlier load no longer counts.
  if (!ServesUnit(ad->format, ad->unit)) {
    ad->state = State::Idle;
    Post(AdEventType::FailedToLoad, h, "No fill: ad unit '" + ad->unit + "' is not served by the house network");
    return;
  }
  ad->promo = NextPromo(ad->format);
  if (ad->promo < 0) {
    ad->state = State::Idle;
    Post(AdEventType::FailedToLoad, h, std::string("No fill: no promotion for the ") + ToString(ad->format));
    return;
  }
  double seconds = settings_.rewardedLoadSeconds;
  if (ad->format == AdFormat::Banner) seconds = settings_.bannerLoadSeconds;
  if (ad->format == AdFormat::Interstitial) seconds = settings_.interstitialLoadSeconds;
  ad->state = State::Loading;
  // Once the session cap is reached, the adjustment below makes this infinite, and the
  // interstitial stays in Loading for the rest of the run.
  ad->readyAt = now_ + seconds;
  // While cooling down an interstitial stays loading (reads "not loaded") until it may show.
  if (ad->format == AdFormat::Interstitial) ad->readyAt = std::max(ad->readyAt, InterstitialAllowedFrom());
}

// The cool-down is checked again here because another interstitial may have been shown after this
// one loaded. Its state stays Loaded and it becomes available again when the wait is over.
bool HouseAdNetwork::IsLoaded(AdHandle h) const {
  const Ad* ad = Find(h);
  if (!ad || ad->state != State::Loaded) return false;
  return ad->format != AdFormat::Interstitial || InterstitialAllowedAt(now_);
}

HouseAdNetwork::Cover HouseAdNetwork::MakeCover(AdHandle ad, HouseAdScreen::Cover kind, int promo) {
  Cover c;
  c.ad = ad;
  c.kind = kind;
  c.promo = promo;
  return c;
}

void HouseAdNetwork::OpenCover(Cover c) {
  c.openedAt = now_;
  cover_ = std::move(c);
}

// Refusals differ by format: an interstitial that cannot show only writes a log line, while a
// rewarded ad posts FailedToShow with the reason.
void HouseAdNetwork::Show(AdHandle h) {
  Ad* ad = Find(h);
  if (!ad) return;
  switch (ad->format) {
    case AdFormat::Banner:
      ad->visible = true;  // drawn once it has loaded
      return;
    case AdFormat::Interstitial:
      if (cover_) {
        ash::log::info("house ads: interstitial not shown, another ad is on screen");
        return;
      }
      if (!IsLoaded(h)) {
        ash::log::info("house ads: interstitial not shown, it has not loaded");
        return;
      }
      ad->state = State::Showing;
      // Time and count are taken at the opening, so closing early or late does not move the next
      // allowed show.
      lastInterstitialAt_ = now_;
      ++interstitialsShown_;
      OpenCover(MakeCover(h, HouseAdScreen::Cover::Interstitial, ad->promo));
      Post(AdEventType::Opening, h);
      return;
    case AdFormat::Rewarded:
      if (cover_) {
        Post(AdEventType::FailedToShow, h, "another ad is on screen");
        return;
      }
      // Tested ahead of the general state check, which would otherwise report a used ad as not
      // loaded.
      if (ad->state == State::Used) {
        Post(AdEventType::FailedToShow, h, "the ad has already been shown");
        return;
      }
      if (ad->state != State::Loaded) {
        Post(AdEventType::FailedToShow, h, "the ad has not loaded");
        return;
      }
      ad->state = State::Showing;
      OpenCover(MakeCover(h, HouseAdScreen::Cover::Video, ad->promo));
      Post(AdEventType::Opening, h);
      return;
  }
}

void HouseAdNetwork::Hide(AdHandle h) {
  if (Ad* ad = Find(h)) ad->visible = false;
}

void HouseAdNetwork::SetPosition(AdHandle h, AdPosition position) {
  if (Ad* ad = Find(h)) ad->position = position;
}

// Gives 0 for an unknown handle or another format. Without a height callback it assumes 720
// pixels, which makes 50.
float HouseAdNetwork::HeightInPixels(AdHandle h) const {
  const Ad* ad = Find(h);
  if (!ad || ad->format != AdFormat::Banner) return 0;
  return SmartBannerHeight(screenHeight_ ? screenHeight_() : 720);
}

// Bypasses EndCover, so destroying the ad on screen posts neither a reward nor a close.
void HouseAdNetwork::Destroy(AdHandle h) {
  if (cover_ && cover_->ad == h) cover_.reset();  // its owner is gone: nobody to tell
  ads_.erase(h);
}

void HouseAdNetwork::VideoInitialize(const std::string& gameId, bool /*testMode*/) {
  if (gameId != settings_.units.videoGame) {
    ash::log::warn("house ads: video network game id '{}' is not served; no videos", gameId);
    videoInitialized_ = false;
    return;
  }
  videoInitialized_ = true;
  // 1e18 means that no fill is pending. Repeating the call while a fill is pending or ready
  // therefore neither restarts the wait nor uses up another promotion.
  if (videoReadyAt_ == 1e18) {
    videoPromo_ = NextPromo(AdFormat::Rewarded);
    videoReadyAt_ = videoPromo_ < 0 ? 1e18 : now_ + settings_.videoNetworkLoadSeconds;
  }
}

bool HouseAdNetwork::VideoIsReady(const std::string& placement) const {
  return videoInitialized_ && placement == settings_.videoPlacement && now_ >= videoReadyAt_ && !cover_;
}

// Without a listener the event is dropped. An empty message is replaced by the placement name.
void HouseAdNetwork::PostVideo(AdEventType type, const std::shared_ptr<VideoNetworkListener>& l,
                               const std::string& placement, ShowResult result, std::string message) {
  if (!l) return;
  AdEvent e;
  e.type = type;
  e.listener = l;
  e.message = message.empty() ? placement : std::move(message);
  e.result = result;
  Post(std::move(e));
}

void HouseAdNetwork::VideoShow(const std::string& placement, std::shared_ptr<VideoNetworkListener> listener) {
  // A refused show reports only a failed finish, with no start before it.
  if (!VideoIsReady(placement)) {
    PostVideo(AdEventType::VideoFinish, listener, placement, ShowResult::Failed);
    return;
  }
  Cover c = MakeCover(0, HouseAdScreen::Cover::Video, videoPromo_);
  c.listener = listener;
  c.placement = placement;
  videoReadyAt_ = 1e18;  // the next fill comes after this show
  OpenCover(std::move(c));
  PostVideo(AdEventType::VideoStart, listener, placement);
}

// Needs an open cover, since it dereferences cover_ unchecked; its callers test that first. The
// cover is moved out and cleared before anything is posted.
void HouseAdNetwork::EndCover(bool completed) {
  Cover c = std::move(*cover_);
  cover_.reset();
  if (c.ad == 0) {
    PostVideo(AdEventType::VideoFinish, c.listener, c.placement, completed ? ShowResult::Finished : ShowResult::Skipped);
    // The next video's load time counts from the end of this show.
    videoPromo_ = NextPromo(AdFormat::Rewarded);
    videoReadyAt_ = videoPromo_ < 0 ? 1e18 : now_ + settings_.videoNetworkLoadSeconds;
    return;
  }
  Ad* ad = Find(c.ad);
  if (!ad) return;
  ad->state = State::Used;
  // The reward is posted before the close. A skipped rewarded ad posts only the close.
  if (ad->format == AdFormat::Rewarded && completed) Post(AdEventType::EarnedReward, c.ad);
  Post(AdEventType::Closed, c.ad);
}

void HouseAdNetwork::Update(double now) {
  now_ = now;
  for (auto& [h, ad] : ads_) {
    if (ad.state != State::Loading || now < ad.readyAt) continue;
    // Example with a 60 second cool-down: two interstitials are loading, the first shows at 100,
    // and the second, due at 100.5, is put off to 160.
    if (ad.format == AdFormat::Interstitial && !InterstitialAllowedAt(now)) {
      ad.readyAt = InterstitialAllowedFrom();  // a show since the load began restarted the cool-down
      continue;
    }
    ad.state = State::Loaded;
    Post(AdEventType::Loaded, h);
  }
  if (!cover_) return;
  const double elapsed = now - cover_->openedAt;
  // An interstitial ends by itself only with autoComplete, but a video that reaches its length
  // ends as completed either way.
  if (cover_->kind == HouseAdScreen::Cover::Interstitial) {
    if (settings_.autoComplete && elapsed >= settings_.closeButtonAfterSeconds) EndCover(true);
  } else if (elapsed >= settings_.videoSeconds) {
    EndCover(true);
  }
}

// The promotion pointers refer into settings_, so the result must not outlive this network.
HouseAdScreen HouseAdNetwork::screen() const {
  HouseAdScreen s;
  for (const auto& [h, ad] : ads_) {
    if (ad.format != AdFormat::Banner || !ad.visible || ad.state != State::Loaded || ad.promo < 0) continue;
    s.bannerVisible = true;
    s.bannerPosition = ad.position;
    s.bannerHeight = HeightInPixels(h);
    s.bannerPromo = &settings_.promotions[size_t(ad.promo)];
  }
  if (cover_) {
    s.cover = cover_->kind;
    if (cover_->promo >= 0) s.coverPromo = &settings_.promotions[size_t(cover_->promo)];
    s.elapsed = now_ - cover_->openedAt;
    if (s.cover == HouseAdScreen::Cover::Interstitial) {
      s.length = settings_.closeButtonAfterSeconds;
      s.canClose = s.elapsed >= settings_.closeButtonAfterSeconds;
    } else {
      s.length = settings_.videoSeconds;
      s.canSkip = s.elapsed >= settings_.skipAfterSeconds;
    }
  }
  return s;
}

// Tests the time itself, so a press before the close button is due does nothing.
void HouseAdNetwork::PressClose() {
  if (cover_ && cover_->kind == HouseAdScreen::Cover::Interstitial &&
      now_ - cover_->openedAt >= settings_.closeButtonAfterSeconds)
    EndCover(true);
}

// Ends the cover as not completed: a video-network show reports Skipped, and a rewarded ad closes
// without its reward.
void HouseAdNetwork::PressSkip() {
  if (cover_ && cover_->kind == HouseAdScreen::Cover::Video && now_ - cover_->openedAt >= settings_.skipAfterSeconds)
    EndCover(false);
}

// Uses the same conditions as screen() and acts on one banner. The callback runs between the
// posting of Opening and Closed.
void HouseAdNetwork::PressBanner() {
  for (const auto& [h, ad] : ads_) {
    if (ad.format != AdFormat::Banner || !ad.visible || ad.state != State::Loaded || ad.promo < 0) continue;
    Post(AdEventType::Opening, h);
    if (onPromotionOpened) onPromotionOpened(settings_.promotions[size_t(ad.promo)].action);
    Post(AdEventType::Closed, h);
    return;
  }
}

}  // namespace ash::ads
