#pragma once
// Calls from the mission map into the main menu, which lives in another area. The main menu
// installs them when it is enabled and clears them when it goes; while one is empty the press
// that would call it only does its own part (the objective is still chosen).
#include <functional>

struct MenuHooks {
  // Fills the objective page (MissionMApController::StartMissionControlScene) and opens it.
  static inline std::function<void()> playButtonClickedMissionMap;
  // Opens the weapon page.
  static inline std::function<void()> weaponButtonClicked;

  static void PlayButtonClickedMissionMap() {
    if (playButtonClickedMissionMap) playButtonClickedMissionMap();
  }
  static void WeaponButtonClicked() {
    if (weaponButtonClicked) weaponButtonClicked();
  }
};
