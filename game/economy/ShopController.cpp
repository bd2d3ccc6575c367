#include "game/economy/ShopController.h"
void ShopController::OnEnable() { instance = self<ShopController>(); }
void ShopController::OpenUI(int) {}
void ShopController::BuyGranade() {}
void ShopController::BuyHealthKit() {}
void ShopController::AddGold(int) {}
void ShopController::AddCoin(int) {}
bool ShopController::BuyItem(bool) { return false; }
