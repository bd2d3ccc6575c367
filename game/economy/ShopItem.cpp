#include "game/economy/ShopItem.h"
void ShopItem::OnEnable() {}
void ShopItem::OnDisable() {}
void ShopItem::Buy() {}
void ShopItem::OnCompletePurchase(const std::string&) {}
void ShopItem::onCompleteAdmobRewardedVideo() {}
std::string ShopItem::Label() const { return {}; }
