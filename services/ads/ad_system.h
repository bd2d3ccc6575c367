#pragma once
// The game's side of the ad services: AdSystem (a world system that runs the provider and hands
// its reports to the game on the main thread, once a frame before Update) and the ad objects the
// game holds (BannerView, InterstitialAd, RewardedAd), each raising its own events.
//
// An ad object reports only while it exists: reports still queued for a destroyed object are
// dropped. Handlers run from AdSystem::Input (or Dispatch), never inside the call that caused
// them, so a handler may create, load or destroy ads freely.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/events.h"
#include "engine/core/world.h"
#include "services/ads/ads.h"

namespace ash::ads {

// The configured identifiers, supplied with each build (data file), never built in.
struct AdUnits {
  std::string banner, interstitial, rewarded;  // ad-unit identifiers of the mobile ad service
  std::string videoGame;                       // game identifier of the video network
  bool testMode = true;                        // the video network's test-mode flag
};

class AdObject;

// What a load asks for. The house network and the scripted provider take no targeting: empty.
struct AdRequest {};

// Provider, report queue and the live ad objects. Shared by the system and every ad object so
// that an object outliving the world (held elsewhere) stays safe.
class AdService {
 public:
  AdService(std::unique_ptr<AdProvider> provider, AdUnits units);
  AdProvider& provider() const { return *provider_; }
  const AdUnits& units() const { return units_; }
  // Advances the provider to `now` (real seconds) and delivers every queued report.
  void Pump(double now);
  void Dispatch();

  void Register(AdHandle h, std::weak_ptr<AdObject> o) { objects_[h] = std::move(o); }
  void Unregister(AdHandle h) { objects_.erase(h); }

 private:
  std::unique_ptr<AdProvider> provider_;
  AdUnits units_;
  AdEventQueue queue_;
  std::unordered_map<AdHandle, std::weak_ptr<AdObject>> objects_;
};

class AdSystem : public WorldSystem {
 public:
  AdSystem(World& world, std::unique_ptr<AdProvider> provider, AdUnits units)
      : world_(world), service_(std::make_shared<AdService>(std::move(provider), std::move(units))) {}
  // Null when the game runs without ads (tests that do not install a provider).
  static AdSystem* Of(const World& w) { return w.GetSystem<AdSystem>(); }
  const std::shared_ptr<AdService>& service() const { return service_; }
  AdProvider& provider() const { return service_->provider(); }
  const AdUnits& units() const { return service_->units(); }
  void Input() override { service_->Pump(double(world_.time.unscaledTime)); }

 private:
  World& world_;
  std::shared_ptr<AdService> service_;
};

// One ad of the service, made with MakeAd (always shared: a handler may drop the ad whose report
// it is handling; the ad then goes when the report is done). Destroying it destroys the ad at
// the provider.
class AdObject {
 public:
  AdObject(std::shared_ptr<AdService> service, AdFormat format, const std::string& unitId, AdPosition position);
  virtual ~AdObject();
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;
  AdHandle handle() const { return handle_; }
  bool IsLoaded() const { return service_->provider().IsLoaded(handle_); }
  void LoadAd(const AdRequest& = {}) { service_->provider().Load(handle_); }
  void Show() { service_->provider().Show(handle_); }

  // Called by AdService with a report about this ad.
  virtual void Deliver(const AdEvent& e) = 0;

 protected:
  std::shared_ptr<AdService> service_;
  AdHandle handle_ = 0;
};

class BannerView : public AdObject {
 public:
  BannerView(std::shared_ptr<AdService> service, const std::string& unitId, AdPosition position)
      : AdObject(std::move(service), AdFormat::Banner, unitId, position) {}
  void Hide() { service_->provider().Hide(handle_); }
  void SetPosition(AdPosition p) { service_->provider().SetPosition(handle_, p); }
  float GetHeightInPixels() const { return service_->provider().HeightInPixels(handle_); }

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;
  Event<> OnAdOpening, OnAdClosed, OnAdLeavingApplication;
  void Deliver(const AdEvent& e) override;
};

class InterstitialAd : public AdObject {
 public:
  InterstitialAd(std::shared_ptr<AdService> service, const std::string& unitId)
      : AdObject(std::move(service), AdFormat::Interstitial, unitId, AdPosition::Bottom) {}

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;
  Event<> OnAdOpening, OnAdClosed, OnAdLeavingApplication;
  void Deliver(const AdEvent& e) override;
};

class RewardedAd : public AdObject {
 public:
  RewardedAd(std::shared_ptr<AdService> service, const std::string& unitId)
      : AdObject(std::move(service), AdFormat::Rewarded, unitId, AdPosition::Bottom) {}

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<const std::string&> OnAdFailedToShow;
  Event<> OnAdClosed;
  Event<> OnUserEarnedReward;
  void Deliver(const AdEvent& e) override;
};

template <class T, class... Args>
std::shared_ptr<T> MakeAd(const std::shared_ptr<AdService>& service, Args&&... args) {
  auto ad = std::make_shared<T>(service, std::forward<Args>(args)...);
  if (ad->handle()) service->Register(ad->handle(), ad);
  return ad;
}

}  // namespace ash::ads
