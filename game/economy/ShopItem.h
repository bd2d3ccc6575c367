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

  // The offer's button: with an internet connection, the video network's video when it is
  // ready, else the main rewarded video. Only the offer that asked is paid, once per video.
  void Buy();
  // Pays the offer when `name` equals itemName: cashAmount in cash or goldAmount in gold.
  void OnCompletePurchase(const std::string& name);
  // Reward callback of the main rewarded video.
  void onCompleteAdmobRewardedVideo();

  // The label text for the current amount and currency.
  std::string Label() const;

  // The offer whose press showed the video network's video now on screen (empty: none). Every
  // enabled offer hears the finished event; only this one is paid by it.
  static inline ash::Ref<ShopItem> vidnetOffer;

 private:
  void OnVidnetAdFinished(const std::string& name);
};
