// Placeholder body: the currencies only. The page machine follows.
#include "game/menu/UIManager.h"

#include "engine/prefs/prefs.h"
#include "game/state/Utility.h"

void UIManager::Cash(int value) {
  cash = value;
  if (cashText) cashText->text = std::to_string(value);
  ash::PlayerPrefs::SetInt(Utility::CASH, value);
}

void UIManager::Gold(int value) {
  gold = value;
  if (goldText) goldText->text = std::to_string(value);
  ash::PlayerPrefs::SetInt(Utility::GOLD, value);
}

void UIManager::OnEnable() {
  instance = self<UIManager>();
  Gold(ash::PlayerPrefs::GetInt(Utility::GOLD, 0));
  Cash(ash::PlayerPrefs::GetInt(Utility::CASH, 0));
  allui = {&home, &mapScreenUi, &missionObjectiveScreenUi, &equipmentScreenUi,
           &weaponselectionUi, &settingUi, &shopSelectionBtnUI, &questUi};
}
void UIManager::OnDisable() {}
void UIManager::Start() {}
void UIManager::Update() {}
void UIManager::OpenSpecificUiAfterClosingOne(int) {}
void UIManager::LocalPLyerbuttonclicked() {}
void UIManager::PlayButtonClickedMIssionMap() {}
void UIManager::AcceptButtonClicked() {}
void UIManager::FightButtonClicked() {}
void UIManager::WeaopnButtonClicked() {}
void UIManager::BackWeapon() {}
void UIManager::ShopButtonClicked() {}
void UIManager::GoldButtonClicked() {}
void UIManager::CashButtonClocked() {}
void UIManager::ItemButtonClicked() {}
void UIManager::ItemsButtonClicked() {}
void UIManager::ShopBackButton() {}
void UIManager::QuestOpen() {}
void UIManager::RateUSButtonClick() {}
void UIManager::MoreGames() {}
void UIManager::OpenMultiplayerPanel() {}
void UIManager::ChangeButtonPos(float) {}
const char* UIManager::PageName(PageState) { return ""; }
