#pragma once
// Puts the ads into a game world: the house-ad network from the ads data file (as the world's
// AdSystem), the view that draws it when there is a window, and the AdMob manager.
#include <string>

#include "engine/core/world.h"

struct HouseAdsOptions {
  bool drawn = true;          // a window shows the ads (HouseAdView)
  bool autoComplete = false;  // nobody watches (headless, autoplay): ads end by themselves
};

// False with `error` when the data file is missing or broken; the world is then left without
// ads (AdMob does nothing), which the game survives.
bool InstallHouseAds(ash::World& w, const std::string& adsPath, const HouseAdsOptions& options, std::string& error);
