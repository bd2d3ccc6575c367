/*
 * Pays the player gold or cash for a finished rewarded video. Buy picks the video network or the
 * main rewarded video. Both reward paths meet in OnCompletePurchase, which checks the offer's
 * name, writes the new balance to the store and announces the change through MenuHooks. The static
 * vidnetOffer links a network video to the offer that asked for it.
 */
#include "game/economy/ShopItem.h"

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "game/ads/AdMob.h"
#include "game/state/Counters.h"
#include "game/state/MenuHooks.h"
#include "game/state/Utility.h"

using ash::PlayerPrefs;

std::string ShopItem::Label() const {
  return coinType == CoinType::CASH ? std::to_string(cashAmount) + "Cash" : std::to_string(goldAmount) + "Gold";
}

void ShopItem::OnEnable() {
  AdMob::OnVidnetAdFinished.Add(this, [this](const std::string& name) { OnVidnetAdFinished(name); });
  if (coinText) coinText->text = Label();
}

// AdMob's event is static and outlives this component, so the handler capturing `this` must be
// removed here.
void ShopItem::OnDisable() { AdMob::OnVidnetAdFinished.Remove(this); }

void ShopItem::Buy() {
  if (ash::Application::internetReachability() == ash::NetworkReachability::NotReachable) return;
  AdMob* ads = AdMob::instance.get();
  if (!ads) {
    ash::log::info("ShopItem '{}': no ad manager; nothing shown", itemName);
    return;
  }
  if (ads->IsVidnetRewardedReady()) {
    // Set before the video is shown, so the finished event can already find its offer.
    vidnetOffer = self<ShopItem>();
    ads->ShowVidnetAdd();
    return;
  }
  // The offer may be gone (page closed, scene left) when the reward arrives: then nobody is paid.
  ads->ShowVideo([offer = self<ShopItem>()] {
    if (ShopItem* o = offer.get()) o->onCompleteAdmobRewardedVideo();
  });
}

void ShopItem::OnVidnetAdFinished(const std::string& name) {
  // One finished video pays the offer that showed it, not every enabled "WatchVideo" offer.
  if (vidnetOffer.get() != this) return;
  vidnetOffer.reset();
  OnCompletePurchase(name);
}

void ShopItem::OnCompletePurchase(const std::string& name) {
  if (name != itemName) return;
  const bool cash = coinType == CoinType::CASH;
  const int amount = cash ? cashAmount : goldAmount;
  const std::string& key = cash ? Utility::CASH : Utility::GOLD;
  // The balance is stored before the announcement, so listeners that read the store see the new
  // amount.
  PlayerPrefs::SetInt(key, counters::StoredPlus(key, amount));
  MenuHooks::CurrenciesChanged();
}

void ShopItem::onCompleteAdmobRewardedVideo() { OnCompletePurchase(kWatchVideo); }
