#pragma once
// The house-ad network: the default provider. It fills every placement with the game's own
// promotions (the online mode, a weapon, the shop ...) from the ads data file, and keeps the
// timing an ad network would: loads take a moment, an interstitial offers its close button after
// a few seconds and comes at most once per cool-down, a rewarded video runs its full length to
// earn its reward (skipping earns nothing).
//
// It draws nothing itself: screen() describes what is on screen now, a view draws that and hands
// the viewer's presses back (PressClose, PressSkip, PressBanner). With no viewer (headless runs,
// the autoplay bot) `autoComplete` closes each interstitial when its close button would appear
// and plays each video to the end, on the clock Update is given.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/ads/ad_system.h"

namespace ash::ads {

struct Promotion {
  std::string id;      // unique in the file, for logs and tests
  std::string action;  // what it advertises: "online", "weapon" or "shop"
  std::string title;   // one short line
  std::string text;    // one or two lines under the title
  float color[3] = {0.5f, 0.1f, 0.1f};  // background, linear [0, 1]
  bool banner = true, interstitial = true, video = true;  // the placements it may fill
};

struct HouseAdSettings {
  AdUnits units;  // the identifiers this network serves; any other id gets no fill
  std::vector<Promotion> promotions;
  // Seconds of real time.
  double bannerLoadSeconds = 0.5;
  double interstitialLoadSeconds = 1.0;
  double rewardedLoadSeconds = 1.0;
  double videoNetworkLoadSeconds = 1.0;
  double closeButtonAfterSeconds = 3.0;       // interstitial: the close button appears then
  double interstitialCooldownSeconds = 60.0;  // at most one interstitial shown per this long
  int interstitialsPerSession = 0;            // cap on interstitials shown per run; 0: none
  double videoSeconds = 8.0;                  // length of the rewarded clip
  double skipAfterSeconds = 0.0;              // the skip button appears then
  std::string videoPlacement = "rewardedVideo";
  bool autoComplete = false;
};

// What the view draws this frame.
struct HouseAdScreen {
  bool bannerVisible = false;
  AdPosition bannerPosition = AdPosition::Bottom;
  float bannerHeight = 0;  // screen pixels, full screen width
  const Promotion* bannerPromo = nullptr;

  enum class Cover { None, Interstitial, Video } cover = Cover::None;
  const Promotion* coverPromo = nullptr;
  double elapsed = 0;  // seconds since the cover opened
  double length = 0;   // video: its length; interstitial: when the close button appears
  bool canClose = false;  // interstitial
  bool canSkip = false;   // video
};

class HouseAdNetwork : public AdProvider {
 public:
  // `screenHeight`: the window's height in pixels now (the banner's height follows it).
  HouseAdNetwork(HouseAdSettings settings, std::function<int()> screenHeight);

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

  // --- the view ---
  HouseAdScreen screen() const;
  void PressClose();   // interstitial, once its close button shows
  void PressSkip();    // video, once its skip button shows: ends it unrewarded
  void PressBanner();  // the viewer opened the banner's promotion (reported opening, closed)
  // Called with the promotion's action when the viewer opens a banner (the game may go there).
  std::function<void(const std::string& action)> onPromotionOpened;

  // The smart banner's height for a screen of `screenHeight` pixels: 32, 50 or 90.
  static float SmartBannerHeight(int screenHeight);
  const HouseAdSettings& settings() const { return settings_; }
  int interstitialsShown() const { return interstitialsShown_; }

 private:
  enum class State { Idle, Loading, Loaded, Showing, Used };
  struct Ad {
    AdFormat format;
    std::string unit;
    AdPosition position = AdPosition::Bottom;
    State state = State::Idle;
    double readyAt = 0;    // Loading: when the load completes
    bool visible = false;  // banner
    int promo = -1;
  };
  // The one full-screen ad on screen, if any.
  struct Cover {
    AdHandle ad = 0;  // 0: a video-network show
    HouseAdScreen::Cover kind = HouseAdScreen::Cover::None;
    int promo = -1;
    double openedAt = 0;
    std::shared_ptr<VideoNetworkListener> listener;
    std::string placement;
  };

  bool ServesUnit(AdFormat format, const std::string& unit) const;
  int NextPromo(AdFormat format);  // -1 when no promotion fills this format
  bool InterstitialAllowedAt(double t) const;
  double InterstitialAllowedFrom() const;  // earliest show time the cap allows (inf: never)
  static Cover MakeCover(AdHandle ad, HouseAdScreen::Cover kind, int promo);
  void OpenCover(Cover c);
  void EndCover(bool completed);
  void PostVideo(AdEventType type, const std::shared_ptr<VideoNetworkListener>& l, const std::string& placement,
                 ShowResult result = ShowResult::Failed, std::string message = {});
  Ad* Find(AdHandle h);
  const Ad* Find(AdHandle h) const;

  HouseAdSettings settings_;
  std::function<int()> screenHeight_;
  double now_ = 0;
  bool initialized_ = false;
  AdHandle nextHandle_ = 1;
  std::unordered_map<AdHandle, Ad> ads_;
  std::optional<Cover> cover_;
  std::unordered_map<int, int> nextPromo_;  // per format: index of the next promotion to try
  double lastInterstitialAt_ = -1e18;
  int interstitialsShown_ = 0;
  // Video network.
  bool videoInitialized_ = false;
  double videoReadyAt_ = 1e18;
  int videoPromo_ = -1;
};

}  // namespace ash::ads
