#pragma once
// The main menu's controller: which page is shown, the animated hand-over between pages, the
// page heading, the two currencies (held in memory and written through to the store at once),
// the consumable counters, the fight sequence, the rate check and the buttons lifted above the
// banner. Scene-local: the menu scene's instance is reachable through `instance` while enabled.
#include <cstdint>
#include <functional>
#include <optional>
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

  // Pages are built active so that their controllers are enabled once (and claim their
  // `instance`) with the scene; the first run then hides every page element before it opens the
  // first page. Off: the scene hides what it wants itself.
  bool hidePagesAtStart = true;

  // Seconds of game time between taking the page lists and showing the new page.
  static constexpr float kPageChangeSeconds = 0.5f;
  // Seconds between the equipment page starting to go and the level load.
  static constexpr float kFightDelaySeconds = 1.0f;
  // The rate prompt opens by itself once this many whole days have passed since the first run.
  static constexpr int kRatePromptAfterDays = 2;

  // Developer option (command line): the next first run opens this page instead of HOME/MAP,
  // through the button that opens it in play (the objective page shows mission 1's current
  // level when none was chosen). Read and cleared by that first run.
  static inline std::optional<PageState> firstPageOverride;
  // "HOME" .. "QUEST" (the heading names) to a state; false for any other text.
  static bool PageFromName(const std::string& name, PageState& out);

  // Currencies: reading gives the balance in memory; assigning shows it and writes the store.
  int Cash() const { return cash; }
  void Cash(int value);
  int Gold() const { return gold; }
  void Gold(int value);
  // Reads both balances from the store into the properties and their texts (after an
  // economy transaction); writes nothing.
  void ShowStoredCurrencies();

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
  // Set by the game when the online lobby exists: opens its panel.
  static inline std::function<void()> openOnlinePanel;
  void ChangeButtonPos(float adpixelunit);

  // The rate check (started by the first run): first run stores the date, later runs open the
  // rate prompt once when kRatePromptAfterDays have passed.
  ash::Routine NewRatePanelArriving();

  static const char* PageName(PageState s);

 private:
  // One page change: the lists are taken now, the hand-over completes 0.5 s later. Changes are
  // not serialised; each keeps the lists it took.
  void StartPageChange(PageState openUino);
  void OpenFromCommandLine(PageState page);
  ash::Routine PageChange(PageState openUino);
  ash::Routine FightSequence();
  void ShowShopTab(int pageNo);
  void RateCheckAfterFirstRun();

  int cash = 0, gold = 0;
};
