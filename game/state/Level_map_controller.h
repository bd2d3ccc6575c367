#pragma once
// The mission map's quick-play button: chooses the first mission not yet completed (whether or
// not it is unlocked) at its current level and opens the objective page. Scene builders wire the
// button to QuickPLayButtonClick.
#include <vector>

#include "engine/core/object.h"
#include "game/state/MissionController.h"

class Level_map_controller : public ash::Component {
 public:
  std::vector<ash::Ref<ash::GameObject>> missionList;  // authored; not read
  ash::Ref<MissionController> missionController;       // remembered when enabled

  void OnEnable() override { missionController = MissionController::instance; }
  void QuickPLayButtonClick();
};
