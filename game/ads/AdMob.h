#pragma once
// The game's one point of contact with the ad services (a one-instance manager kept across scene
// loads). It loads a banner, an interstitial and a main rewarded video when it is created and
// reloads them after use, reports the banner's height so menu buttons can move out of its way,
// stops the game clock while an interstitial covers the screen, and hands rewards on: the
// callback given to ShowVideo for the main rewarded video, the static OnVidnetAdFinished event
// ("WatchVideo") for the video network. It pays nothing itself.
//
// Every handler runs on the main thread (the ad services' reports are dispatched from the frame
// loop). Without an ad service in the world (AdSystem absent) every operation does nothing.
//
// AdMob does not know the menus: they install the two banner-height hooks below while they exist.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/events.h"
#include "engine/core/world.h"
#include "services/ads/ad_system.h"

class AdMob : public ash::Component {
 public:
  static inline ash::Ref<AdMob> instance;
  static inline const std::string kVidnetPlacement = "rewardedVideo";
  static inline const std::string kWatchVideo = "WatchVideo";

  // Raised with "WatchVideo" once for each video-network video watched to the end.
  static inline ash::Event<const std::string&> OnVidnetAdFinished;
  // The banner-height calls (UIManager.ChangeButtonPos, MenuManager.DynamicButtonChanged): each
  // owner sets its hook while it exists and clears it when it goes. Argument: screen pixels.
  static inline std::function<void(float)> changeButtonPos;
  static inline std::function<void(float)> dynamicButtonChanged;

  float adsizeofbanner = 0;  // height of the current banner, screen pixels (0: no banner)
  // Configuration values (the ads data file), copied in when the instance is created.
  std::string bannerAdId, interstitialAdId, rewardedAdId;
  std::string vidnetAddId;
  std::shared_ptr<ash::ads::BannerView> bannerView;
  std::shared_ptr<ash::ads::InterstitialAd> interstitial;
  std::shared_ptr<ash::ads::RewardedAd> rewardedAd;
  std::function<void()> callback;  // run once when the viewer of the main rewarded video earns the reward
  bool isLoadedBanner = false;

  // The video network's listener for one show; holds its own copy of the game identifier.
  class RewardedVideo : public ash::ads::VideoNetworkListener {
   public:
    RewardedVideo(ash::Ref<AdMob> owner, std::string gameId) : owner_(std::move(owner)), gameId_(std::move(gameId)) {}
    void OnStart(const std::string& placement) override;
    void OnFinish(const std::string& placement, ash::ads::ShowResult result) override;
    void OnError(const std::string& message) override;

   private:
    ash::Ref<AdMob> owner_;
    std::string gameId_;
    bool finished_ = false;  // a second finish report for the same show is ignored
  };

  void Awake() override;
  void OnDestroy() override;

  // --- what the game calls ---
  void ShowBannerAdAtBottom();  // shown at the bottom if loaded, else hidden
  void ShowBannerAd();          // shown at the top if loaded, else hidden
  void HideBanner();
  void ShowInterstitial();      // shown if loaded; else nothing
  // Shows the main rewarded video; `onReward` runs once if the viewer earns the reward. Refused
  // (logged, the earlier request kept) while a rewarded video asked for earlier is still up.
  void ShowVideo(std::function<void()> onReward);
  bool IsVidnetRewardedReady() const;
  void ShowVidnetAdd();

  // --- requests (called at creation and by the reload rules) ---
  void RequestBanner();
  void RequestInterstitial();
  void RequestAndLoadRewardedAd();
  static ash::ads::AdRequest CreateAdRequest() { return {}; }  // an empty request

  // --- the services' reports ---
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardFailedToShow(const std::string& message);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded();

  bool gameClockStopped() const { return clockStopped_; }

 private:
  ash::ads::AdSystem* Ads() const;
  void ReportBannerHeight();
  void RestartGameClock();
  void VideoFinished(ash::ads::ShowResult result, const std::string& gameId);

  bool rewardedPending_ = false;  // a ShowVideo is on screen or about to be
  bool clockStopped_ = false;     // this manager set the time scale to 0 for an interstitial
  float timeScaleBefore_ = 1;     // the scale it found then, restored on close
  bool bannerShown_ = false;      // for the trace: shown since the last hide
};
