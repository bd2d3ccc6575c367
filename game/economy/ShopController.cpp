#include "game/economy/ShopController.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/economy/EquipmentController.h"
#include "game/levelplay/Gameplay.h"
#include "game/menu/UIManager.h"
#include "game/state/Utility.h"

using ash::PlayerPrefs;

namespace {

void Show(const ash::Ref<ash::GameObject>& o, bool on) {
  if (ash::GameObject* g = o.get()) g->SetActive(on);
}

// The gold balance: the menu's when it is up (it holds the stored value in memory), else the
// store's.
int GoldBalance() {
  if (const UIManager* ui = UIManager::instance.get()) return ui->Gold();
  return PlayerPrefs::GetInt(Utility::GOLD, 0);
}
void SetGold(int value) {
  if (UIManager* ui = UIManager::instance.get())
    ui->Gold(value);
  else
    PlayerPrefs::SetInt(Utility::GOLD, value);
}
int CashBalance() {
  if (const UIManager* ui = UIManager::instance.get()) return ui->Cash();
  return PlayerPrefs::GetInt(Utility::CASH, 0);
}
void SetCash(int value) {
  if (UIManager* ui = UIManager::instance.get())
    ui->Cash(value);
  else
    PlayerPrefs::SetInt(Utility::CASH, value);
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
  if (PlayerPrefs::GetInt(Utility::GOLD, 0) < kItemPrice) {
    Show(notEnoughResources, true);
    return false;
  }
  Gameplay* level = Gameplay::instance.get();
  if (!level) {
    // In the menu: the equipment page's count follows (and writes the store), then the gold.
    if (EquipmentController* eq = EquipmentController::instance.get()) {
      if (grenade)
        eq->GranadeNo(eq->GranadeNo() + 1);
      else
        eq->HealthKitno(eq->HealthKitno() + 1);
    } else {
      PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
    }
    SetGold(GoldBalance() - kItemPrice);
  } else {
    // During a level: the stored count only; the level hands it to the inventory when its shop
    // page closes.
    SetGold(GoldBalance() - kItemPrice);
    PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
    if (!grenade)
      if (ash::Text* t = level->healthKItText.get()) t->text = std::to_string(PlayerPrefs::GetInt(key, 0));
  }
  world().trace.Emit("purchase", {{"what", key}, {"currency", "gold"}, {"price", kItemPrice}});
  return true;
}

void ShopController::AddGold(int i) { SetGold(GoldBalance() + i); }
void ShopController::AddCoin(int i) { SetCash(CashBalance() + i); }
