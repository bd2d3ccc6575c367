#pragma once
// The shop: its three tabs (0 gold offers, 1 cash offers, 2 items), the grenade and health-kit
// purchases for 2000 gold, and the two currency adds. Used on the menu's shop page and on the
// shop panel a level opens from its HUD.
//
// A purchase is one store transaction: the item count and the gold together. In the menu the
// top bar and the equipment page then show the new values; during a level (LevelReport::current
// present) the level's HUD shows the health-kit count.
#include <vector>

#include "engine/core/world.h"

class ShopController : public ash::Component {
 public:
  static inline ash::Ref<ShopController> instance;

  std::vector<ash::Ref<ash::GameObject>> listOFUIInShop;     // tab pages, tab order
  std::vector<ash::Ref<ash::GameObject>> selectedImageList;  // tab-button highlights, same order
  int granadeCost = 2000;   // kept for the designers; the purchases charge kItemPrice
  int healthKitCost = 2000;
  ash::Ref<ash::GameObject> notEnoughResources;  // shown when the stored gold is short

  static constexpr int kItemPrice = 2000;  // gold, one grenade or one health kit

  void OnEnable() override;

  // Shows tab `pageNo` and its highlight, hides the others.
  void OpenUI(int pageNo);
  void BuyGranade();
  void BuyHealthKit();
  // Adds i to the stored gold / cash balance (held at counters::kCounterMax); the menu's top bar
  // shows it when the menu is up.
  void AddGold(int i);
  void AddCoin(int i);

 private:
  // Shared purchase steps; `grenade` picks the item. Returns true when bought.
  bool BuyItem(bool grenade);
};
