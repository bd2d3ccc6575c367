#pragma once
// The bot's director: survives scene loads, follows the scene flow and ends the run with one line.
#include <string>

#include "engine/core/world.h"

class AutoplayDirector : public ash::Component {
 public:
  std::string menuScene = "UiMission";
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(ash::Scene& scene, ash::LoadSceneMode mode);
  ash::Routine FinishAtMenu(std::string sceneName);
  void PrintLevelResult();
  bool printed_ = false;
};
