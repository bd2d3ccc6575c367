#pragma once
// One offer on a shop tab. `coinText` shows what it pays ("500Gold", "300Cash"). The offer
// named "WatchVideo" pays after a rewarded video: OnCompletePurchase(name) pays when the name
// matches, onCompleteAdmobRewardedVideo() is the main rewarded video's reward callback.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

class ShopItem : public ash::Component {
 public:
  enum class CoinType : int { GOLD = 0, CASH = 1 };
  static inline const std::string kWatchVideo = "WatchVideo";

  std::string itemName;  // "WatchVideo" marks the rewarded-video offer
  int goldAmount = 0;
  int cashAmount = 0;
  CoinType coinType = CoinType::GOLD;
  ash::Ref<ash::Text> coinText;

  void OnEnable() override;
  void OnDisable() override;

  // The offer's button. Showing a rewarded video needs the advertising layer, which this build
  // does not have yet: the press is logged and nothing is paid.
  void Buy();
  // Pays the offer when `name` equals itemName: cashAmount in cash or goldAmount in gold.
  void OnCompletePurchase(const std::string& name);
  // Reward callback of the main rewarded video.
  void onCompleteAdmobRewardedVideo();

  // The label text for the current amount and currency.
  std::string Label() const;
};
