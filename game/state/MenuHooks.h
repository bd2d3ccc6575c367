#pragma once
// Calls from the areas below the main menu (the mission map, the economy's pages) into it. The
// main menu installs them when it is enabled and clears them when it goes; while one is empty
// the press that would call it only does its own part (the objective is still chosen).
#include <functional>

struct MenuHooks {
  // Fills the objective page (MissionMApController::StartMissionControlScene) and opens it.
  static inline std::function<void()> playButtonClickedMissionMap;
  // Opens the weapon page.
  static inline std::function<void()> weaponButtonClicked;

  // Shows the stored gold and cash on the menu's top bar; a payment or reward calls it after its
  // transaction. Installed while the menu is up, so it also says whether the menu is.
  static inline std::function<void()> currenciesChanged;

  static bool MenuUp() { return bool(currenciesChanged); }
  static void CurrenciesChanged() {
    if (currenciesChanged) currenciesChanged();
  }
  static void PlayButtonClickedMissionMap() {
    if (playButtonClickedMissionMap) playButtonClickedMissionMap();
  }
  static void WeaponButtonClicked() {
    if (weaponButtonClicked) weaponButtonClicked();
  }
};
