/*
 * Keeps a banner, an interstitial and a rewarded video requested at the ad service and turns the
 * service's reports into game effects. Awake copies the unit identifiers and then requests all
 * three; each request replaces the old ad object, attaches handlers and starts the load. The
 * handlers keep flags that the Show methods test, stop and restart the game clock, and run the
 * reward callback. The video network goes a separate way, with a listener object for each show
 * that reports back through VideoFinished.
 */
#include "game/ads/AdMob.h"

#include "engine/core/log.h"

using namespace ash::ads;

// Null in a run without an ad service, so callers test the result before use.
ash::ads::AdSystem* AdMob::Ads() const { return AdSystem::Of(world()); }

void AdMob::Awake() {
  // A later copy goes at once and requests nothing: requesting first would leave a set of ads
  // loading for an object that no longer exists.
  if (!ash::ClaimSingleInstance(*this, instance)) return;
  AdSystem* ads = Ads();
  if (!ads) {
    ash::log::info("AdMob: no ad service in this run; no ads");
    return;
  }
  ads->provider().Initialize();
  const AdUnits& units = ads->units();
  // The identifiers must be copied before the requests below, which read these members and not the
  // units.
  bannerAdId = units.banner;
  interstitialAdId = units.interstitial;
  rewardedAdId = units.rewarded;
  vidnetAddId = units.videoGame;
  RequestBanner();
  RequestAndLoadRewardedAd();
  RequestInterstitial();
  ads->provider().VideoInitialize(vidnetAddId, units.testMode);
}

void AdMob::OnDestroy() {
  // An interstitial still covering the screen would otherwise leave the time scale at 0 after its
  // manager is gone. For a refused second copy this does nothing, as its clockStopped_ is false.
  RestartGameClock();
  bannerView.reset();
  interstitial.reset();
  rewardedAd.reset();
}

// --- banner ---

void AdMob::RequestBanner() {
  AdSystem* ads = Ads();
  if (!ads) return;
  bannerView.reset();  // destroys the current banner at the service
  bannerView = MakeAd<BannerView>(ads->service(), bannerAdId, AdPosition::Bottom);
  // The new banner starts as not loaded, so the Show methods hide it until HandleAdLoaded has run.
  isLoadedBanner = false;
  bannerShown_ = false;
  adsizeofbanner = bannerView->GetHeightInPixels();
  ReportBannerHeight();
  // Handlers go on before LoadAd, so a report that comes during the call is not missed.
  bannerView->OnAdLoaded.Add(this, [this] { HandleAdLoaded(); });
  bannerView->OnAdFailedToLoad.Add(this, [this](const std::string& m) { HandleAdFailedToLoad(m); });
  bannerView->OnAdOpening.Add(this, [this] { HandleAdOpened(); });
  bannerView->OnAdClosed.Add(this, [this] { HandleAdClosed(); });
  bannerView->OnAdLeavingApplication.Add(this, [this] { HandleAdLeftApplication(); });
  bannerView->LoadAd(CreateAdRequest());
  bannerView->Hide();  // shown only by ShowBannerAdAtBottom / ShowBannerAd
}

void AdMob::ReportBannerHeight() {
  if (changeButtonPos) changeButtonPos(adsizeofbanner);
  if (dynamicButtonChanged) dynamicButtonChanged(adsizeofbanner);
}

void AdMob::ShowBannerAdAtBottom() {
  if (!bannerView) return;
  // A call that comes before the load is not remembered: the banner stays hidden, and the caller
  // has to ask again once it is loaded.
  if (!isLoadedBanner) {
    HideBanner();
    return;
  }
  bannerView->SetPosition(AdPosition::Bottom);
  bannerView->Show();
  // One trace record per appearance: calls repeated before HideBanner add none, even when they
  // move the banner between top and bottom.
  if (!bannerShown_) world().trace.Emit("ad_shown", {{"kind", "banner"}, {"position", "bottom"}});
  bannerShown_ = true;
}

void AdMob::ShowBannerAd() {
  if (!bannerView) return;
  if (!isLoadedBanner) {
    HideBanner();
    return;
  }
  bannerView->SetPosition(AdPosition::Top);
  bannerView->Show();
  if (!bannerShown_) world().trace.Emit("ad_shown", {{"kind", "banner"}, {"position", "top"}});
  bannerShown_ = true;
}

void AdMob::HideBanner() {
  if (bannerView) bannerView->Hide();
  bannerShown_ = false;
}

void AdMob::HandleAdLoaded() {
  ash::log::info("HandleAdLoaded event received");
  isLoadedBanner = true;
}

void AdMob::HandleAdFailedToLoad(const std::string& message) {
  ash::log::info("HandleFailedToReceiveAd event received with message: " + message);
  isLoadedBanner = false;
}

void AdMob::HandleAdOpened() { ash::log::info("HandleAdOpened event received"); }
void AdMob::HandleAdClosed() { ash::log::info("HandleAdClosed event received"); }
void AdMob::HandleAdLeftApplication() { ash::log::info("HandleAdLeftApplication event received"); }

// --- interstitial ---

void AdMob::RequestInterstitial() {
  AdSystem* ads = Ads();
  if (!ads) return;
  interstitial.reset();
  interstitial = MakeAd<InterstitialAd>(ads->service(), interstitialAdId);
  interstitial->OnAdLoaded.Add(this, [this] { HandleInterstitialLoaded(); });
  interstitial->OnAdFailedToLoad.Add(this, [this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
  interstitial->OnAdOpening.Add(this, [this] { HandleInterstitialOpened(); });
  interstitial->OnAdClosed.Add(this, [this] { HandleInterstitialClosed(); });
  interstitial->OnAdLeavingApplication.Add(this, [this] { HandleInterstitialLeftApplication(); });
  interstitial->LoadAd(CreateAdRequest());
}

void AdMob::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdMob::HandleInterstitialLoaded() { ash::log::info("HandleInterstitialLoaded event received"); }

void AdMob::HandleInterstitialFailedToLoad(const std::string& message) {
  ash::log::info("HandleInterstitialFailedToLoad event received with message: " + message);
  // The clock runs again only if an interstitial of ours stopped it; a clock the game paused
  // stays paused. A failed interstitial is not requested again.
  RestartGameClock();
}

void AdMob::HandleInterstitialOpened() {
  ash::log::info("HandleInterstitialOpened event received");
  world().trace.Emit("ad_shown", {{"kind", "interstitial"}});
  // The scale is saved just on the first of two openings without a close between them. With a
  // scale of 0.5 the first saves 0.5 and sets 0; a second would otherwise save that 0, and the
  // game would stay stopped.
  if (!clockStopped_) timeScaleBefore_ = world().time.timeScale;
  clockStopped_ = true;
  world().time.timeScale = 0;  // the game clock stops while the ad covers the screen
}

void AdMob::HandleInterstitialClosed() {
  ash::log::info("HandleInterstitialClosed event received");
  RestartGameClock();
  RequestInterstitial();
}

// Called on close, on a failed load and on destruction, so it must do no harm when nothing was
// stopped. Having saved 0.5, it restores 0.5 if the scale is still 0, but keeps a 1 that the game
// set during the ad. A game already paused at opening saved 0 and so stays paused.
void AdMob::RestartGameClock() {
  if (!clockStopped_) return;
  clockStopped_ = false;
  // Back to the scale found at opening (1 unless the game had been paused or slowed); a scale
  // the game set meanwhile is left as it is.
  if (world().time.timeScale == 0) world().time.timeScale = timeScaleBefore_;
}

void AdMob::HandleInterstitialLeftApplication() { ash::log::info("HandleInterstitialLeftApplication event received"); }

// --- main rewarded video ---

void AdMob::RequestAndLoadRewardedAd() {
  AdSystem* ads = Ads();
  if (!ads) return;
  rewardedAd.reset();
  rewardedAd = MakeAd<RewardedAd>(ads->service(), rewardedAdId);
  rewardedPending_ = false;
  rewardedAd->OnAdLoaded.Add(this, [this] { HandleRewardBasedVideoLoaded(); });
  rewardedAd->OnAdFailedToLoad.Add(this, [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); });
  rewardedAd->OnAdOpening.Add(this, [this] { HandleRewardBasedVideoOpened(); });
  rewardedAd->OnAdFailedToShow.Add(this, [this](const std::string& m) { HandleRewardFailedToShow(m); });
  rewardedAd->OnAdClosed.Add(this, [this] { HandleRewardBasedVideoClosed(); });
  rewardedAd->OnUserEarnedReward.Add(this, [this] { HandleRewardBasedVideoRewarded(); });
  rewardedAd->LoadAd(CreateAdRequest());
}

void AdMob::ShowVideo(std::function<void()> onReward) {
  if (!rewardedAd) {
    ash::log::info("video not available");
    return;
  }
  // A second request while the first video is up would hand the first video's reward to the
  // second caller (and drop the first caller's); it is refused instead.
  if (rewardedPending_) {
    ash::log::info("AdMob: a rewarded video is already showing; this request is ignored");
    return;
  }
  // Callback and flag are set before Show, because a failure reported during that call would clear
  // them; set afterwards, the flag would stay up and block later requests.
  callback = std::move(onReward);
  rewardedPending_ = true;
  rewardedAd->Show();
}

void AdMob::HandleRewardBasedVideoLoaded() { ash::log::info("HandleRewardBasedVideoLoaded event received"); }

void AdMob::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  ash::log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdMob::HandleRewardBasedVideoOpened() {
  ash::log::info("HandleRewardBasedVideoOpened event received");
  world().trace.Emit("ad_shown", {{"kind", "rewarded"}});
}

void AdMob::HandleRewardFailedToShow(const std::string& message) {
  ash::log::info("HandleRewardFailedToShow event received with message: " + message);
  callback = nullptr;  // nothing was watched: nothing to pay later
  rewardedPending_ = false;
}

void AdMob::HandleRewardBasedVideoClosed() {
  ash::log::info("HandleRewardBasedVideoClosed event received");
  // Closed before the reward: no payment, and no later reward may reach this caller.
  callback = nullptr;
  rewardedPending_ = false;
}

void AdMob::HandleRewardBasedVideoRewarded() {
  ash::log::info("HandleRewardBasedVideoRewarded event received");
  // Taken out before it runs: one reward, one payment.
  std::function<void()> reward = std::move(callback);
  // A moved-from std::function may still hold something, so it is emptied by hand.
  callback = nullptr;
  world().trace.Emit("ad_reward", {{"what", "rewarded"}});
  // rewardedPending_ is still true while the reward runs, so a ShowVideo from inside it is
  // refused; the new request below clears the flag.
  if (reward) reward();
  RequestAndLoadRewardedAd();
}

// --- video network ---

bool AdMob::IsVidnetRewardedReady() const {
  AdSystem* ads = Ads();
  return ads && ads->provider().VideoIsReady(kVidnetPlacement);
}

void AdMob::ShowVidnetAdd() {
  AdSystem* ads = Ads();
  if (!ads) return;
  // Each show gets its own listener, so its finished_ flag covers that show alone. The listener
  // reaches the manager through a Ref, which its handlers test in case the manager is gone.
  ads->provider().VideoShow(kVidnetPlacement, std::make_shared<RewardedVideo>(self<AdMob>(), vidnetAddId));
}

void AdMob::RewardedVideo::OnStart(const std::string&) {
  if (AdMob* owner = owner_.get()) owner->world().trace.Emit("ad_shown", {{"kind", "video network"}});
}

void AdMob::RewardedVideo::OnFinish(const std::string&, ShowResult result) {
  // The guard stops a repeated report from raising the reward event twice for one video.
  if (finished_) return;
  finished_ = true;
  switch (result) {
    case ShowResult::Finished: ash::log::info("Add Compleated" + gameId_); break;
    case ShowResult::Skipped: ash::log::info("Add skiped" + gameId_); break;
    case ShowResult::Failed: ash::log::info("Add Load failed" + gameId_); break;
  }
  if (AdMob* owner = owner_.get()) owner->VideoFinished(result, gameId_);
}

// finished_ is left alone, so a finish report after an error still counts.
void AdMob::RewardedVideo::OnError(const std::string&) { ash::log::info("Error in Ad"); }

// A skipped or failed video raises no event, but the network is initialized again after all three
// results.
void AdMob::VideoFinished(ShowResult result, const std::string& gameId) {
  if (result == ShowResult::Finished) {
    world().trace.Emit("ad_reward", {{"what", kWatchVideo}});
    if (!OnVidnetAdFinished.empty()) OnVidnetAdFinished(kWatchVideo);
  }
  if (AdSystem* ads = Ads()) ads->provider().VideoInitialize(gameId, ads->units().testMode);
}
