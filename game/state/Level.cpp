/*
 * Shows a mission's stored progress when its button is enabled, and on a press hands the choice to
 * MissionController before the menu hook opens the page. Both methods read the store themselves,
 * so neither depends on values the other left behind.
 */
#include "game/state/Level.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/state/MenuHooks.h"
#include "game/state/MissionController.h"
#include "game/state/Utility.h"

using namespace ash;

void Level::OnEnable() {
  isUnlocked = PlayerPrefs::GetInt(Utility::MISSION_NO + gameObject().name, 0) != 0;
  if (!isUnlocked) {
    // Returns right after, so a hidden button gets neither text nor colour.
    gameObject().SetActive(false);
    return;
  }
  if (levelText) {
    const int current = PlayerPrefs::GetInt(Utility::CurrentLevelKey(MissionNo), 0);
    const MissionController* controller = MissionController::instance.get();
    const MissionController::MissionTAsk* mission = controller ? controller->FindMission(MissionNo) : nullptr;
    if (!mission) log::warn("Level '{}': mission {} is not in the catalogue", gameObject().name, MissionNo);
    // Without a controller or a catalogue entry the total is 0, so a stored level 3 shows as
    // "3/0".
    const size_t count = mission ? mission->levelObjectiveList.size() : 0;
    levelText->text = std::to_string(current) + "/" + std::to_string(count);
  }
  if (PlayerPrefs::GetInt(Utility::MissionCompletedKey(MissionNo), 0) == 1)
    if (Image* image = gameObject().GetComponent<Image>()) image->color = Color{0, 1, 0, 1};
}

void Level::ClickButton() {
  if (PlayerPrefs::GetInt(Utility::MissionCompletedKey(MissionNo), 0) != 0) return;
  MissionController* controller = MissionController::instance.get();
  if (!controller) {
    log::warn("Level '{}': no MissionController; press ignored", gameObject().name);
    return;
  }
  // A mission that was never opened (current level 0) starts at its first level.
  const int current = std::max(1, PlayerPrefs::GetInt(Utility::CurrentLevelKey(MissionNo), 0));
  // The choice must come first, because the hook fills the objective page.
  controller->LevelButtonClicked(MissionNo, current);
  MenuHooks::PlayButtonClickedMissionMap();
}
