#include "game/economy/ShopController.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/economy/EquipmentController.h"
#include "game/state/LevelReport.h"
#include "game/state/Counters.h"
#include "game/state/MenuHooks.h"
#include "game/state/Utility.h"

using ash::PlayerPrefs;

namespace {

void Show(const ash::Ref<ash::GameObject>& o, bool on) {
  if (ash::GameObject* g = o.get()) g->SetActive(on);
}

// Adds `n` to a stored currency in its own transaction and shows it in the menu.
void AddToCurrency(const std::string& key, int n) {
  PlayerPrefs::SetInt(key, counters::StoredPlus(key, n));
  MenuHooks::CurrenciesChanged();
}

}  // namespace

void ShopController::OnEnable() { instance = self<ShopController>(); }

void ShopController::OpenUI(int pageNo) {
  if (pageNo < 0 || size_t(pageNo) >= listOFUIInShop.size())
    ash::log::warn("ShopController: no shop tab {} (of {}); every tab is hidden", pageNo, listOFUIInShop.size());
  for (size_t i = 0; i < listOFUIInShop.size(); ++i) {
    Show(listOFUIInShop[i], int(i) == pageNo);
    if (i < selectedImageList.size()) Show(selectedImageList[i], int(i) == pageNo);
  }
}

void ShopController::BuyGranade() { BuyItem(true); }
void ShopController::BuyHealthKit() { BuyItem(false); }

bool ShopController::BuyItem(bool grenade) {
  const std::string& key = grenade ? Utility::GRANADE : Utility::HEALTHKIT;
  const int gold = PlayerPrefs::GetInt(Utility::GOLD, 0);
  if (gold < kItemPrice) {
    Show(notEnoughResources, true);
    return false;
  }
  // The item and its price in one transaction: a crash leaves both or neither.
  ash::PrefsBatch purchase;
  purchase.SetInt(key, counters::StoredPlus(key, 1));
  purchase.SetInt(Utility::GOLD, gold - kItemPrice);
  if (!PlayerPrefs::Commit(purchase)) {
    ash::log::warn("ShopController: the {} purchase could not be stored; nothing was charged", key);
    return false;
  }
  if (LevelReport* level = LevelReport::current.get()) {
    // During a level the level hands the stored count to the inventory when its shop closes.
    if (!grenade) level->ShowHealthKitCount();
  } else {
    if (EquipmentController* eq = EquipmentController::instance.get()) eq->ShowStoredCounts();
    MenuHooks::CurrenciesChanged();
  }
  world().trace.Emit("purchase", {{"what", key}, {"currency", "gold"}, {"price", kItemPrice}});
  return true;
}

void ShopController::AddGold(int i) { AddToCurrency(Utility::GOLD, i); }
void ShopController::AddCoin(int i) { AddToCurrency(Utility::CASH, i); }
