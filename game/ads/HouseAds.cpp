/*
 * Loads the ad settings first and touches the world only once they are valid, so a failure adds
 * nothing to it. It then adds the ad system, the optional view and the manager, in that order.
 */
#include "game/ads/HouseAds.h"

#include "engine/ui/ui.h"
#include "game/ads/AdMob.h"
#include "game/ads/AdsData.h"
#include "game/ads/HouseAdView.h"

using namespace ash;

bool InstallHouseAds(World& w, const std::string& adsPath, const HouseAdsOptions& options, std::string& error) {
  std::optional<ads::HouseAdSettings> settings = LoadAdsData(adsPath, error);
  if (!settings) return false;
  settings->autoComplete = options.autoComplete;
  // Copied out before the settings are moved into the network below, which would leave them
  // unusable here.
  const ads::AdUnits units = settings->units;
  w.AddSystem<ads::AdSystem>(w,
                             std::make_unique<ads::HouseAdNetwork>(std::move(*settings),
                                                                   [] { return int(Canvas::screenSize.y); }),
                             units);
  if (options.drawn) {
    GameObject& view = w.CreateObject("HouseAds");
    w.DontDestroyOnLoad(view);
    view.AddComponent<HouseAdView>();
  }
  GameObject& manager = w.CreateObject("AdMob");
  manager.AddComponent<AdMob>();  // claims AdMob::instance and survives scene loads
  return true;
}
