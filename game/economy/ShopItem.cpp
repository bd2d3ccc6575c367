#include "game/economy/ShopItem.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/state/Counters.h"
#include "game/state/MenuHooks.h"
#include "game/state/Utility.h"

using ash::PlayerPrefs;

std::string ShopItem::Label() const {
  return coinType == CoinType::CASH ? std::to_string(cashAmount) + "Cash" : std::to_string(goldAmount) + "Gold";
}

void ShopItem::OnEnable() {
  // The video network's "finished" event will reach OnCompletePurchase once the advertising
  // layer exists; until then only the label is set here.
  if (coinText) coinText->text = Label();
}

void ShopItem::OnDisable() {}

void ShopItem::Buy() {
  // Rewarded videos come with the advertising layer; nothing is shown or paid before it exists.
  ash::log::info("ShopItem '{}': rewarded video not available in this build", itemName);
}

void ShopItem::OnCompletePurchase(const std::string& name) {
  if (name != itemName) return;
  const bool cash = coinType == CoinType::CASH;
  const int amount = cash ? cashAmount : goldAmount;
  const std::string& key = cash ? Utility::CASH : Utility::GOLD;
  PlayerPrefs::SetInt(key, counters::StoredPlus(key, amount));
  MenuHooks::CurrenciesChanged();
}

void ShopItem::onCompleteAdmobRewardedVideo() { OnCompletePurchase(kWatchVideo); }
