#include "game/state/Level_map_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/state/MenuHooks.h"
#include "game/state/Utility.h"

using namespace ash;

void Level_map_controller::QuickPLayButtonClick() {
  if (MissionController* controller = missionController.get()) {
    const int missions = int(controller->allmissionObjective.size());
    for (int m = 1; m <= missions; ++m) {
      if (PlayerPrefs::GetInt(Utility::MissionCompletedKey(m), 0) != 0) continue;
      // A mission never opened (current level 0) starts at its first level.
      controller->LevelButtonClicked(m, std::max(1, PlayerPrefs::GetInt(Utility::CurrentLevelKey(m), 0)));
      break;
    }
  } else {
    log::warn("Level_map_controller: no MissionController; no level chosen");
  }
  // Opened whether or not a mission was found (every mission completed keeps the last choice).
  MenuHooks::PlayButtonClickedMissionMap();
}
