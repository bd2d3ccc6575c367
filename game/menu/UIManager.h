#pragma once
// The main menu's controller: which page is shown, the animated hand-over between pages, the
// page heading, the two currencies (held in memory and written through to the store at once),
// the consumable counters, the fight sequence, the rate check and the buttons lifted above the
// banner. Scene-local: the menu scene's instance is reachable through `instance` while enabled.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

class UIManager : public ash::Component {
 public:
  // Value = index of the page's list in `allui`.
  enum class PageState { HOME = 0, MAP, MISSIONOBJECTIVE, EQUIPMENTS, WEAPON, SETTINGS, SHOP, QUEST, none };

  static inline ash::Ref<UIManager> instance;

  // Page lists (scene objects shown while the page is current), in PageState order.
  std::vector<ash::Ref<ash::GameObject>> home, mapScreenUi, missionObjectiveScreenUi, equipmentScreenUi,
      weaponselectionUi, settingUi, shopSelectionBtnUI, questUi;
  std::vector<std::vector<ash::Ref<ash::GameObject>>*> allui;  // built when enabled

  ash::Ref<ash::Text> cashText, goldText, granadeText, healthKitText, pageHeading;
  PageState globalPresentpageState = PageState::HOME;
  PageState globalPrevpageState = PageState::HOME;
  PageState forWeapon = PageState::HOME;
  std::vector<ash::Ref<ash::GameObject>> dynamicPosButton;  // lifted above the banner
  ash::Ref<ash::GameObject> offLinecanvas, ratePanel;

  // Currencies: reading gives the balance in memory; assigning shows it and writes the store.
  int Cash() const { return cash; }
  void Cash(int value);
  int Gold() const { return gold; }
  void Gold(int value);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void OpenSpecificUiAfterClosingOne(int openno);
  void LocalPLyerbuttonclicked();
  void PlayButtonClickedMIssionMap();
  void AcceptButtonClicked();
  void FightButtonClicked();
  void WeaopnButtonClicked();
  void BackWeapon();
  void ShopButtonClicked();
  void GoldButtonClicked();
  void CashButtonClocked();
  void ItemButtonClicked();
  void ItemsButtonClicked();
  void ShopBackButton();
  void QuestOpen();
  void RateUSButtonClick();
  void MoreGames();
  void OpenMultiplayerPanel();
  void ChangeButtonPos(float adpixelunit);

  static const char* PageName(PageState s);

 private:
  int cash = 0, gold = 0;
};
