#pragma once
// The bot's director: survives scene loads, follows the scene flow and ends the run with one line.
//
// Without --level it drives the whole road: on the menu it presses "PlayButton" (home), a level
// button ("1", or "QuickPlay") on the map, "AcceptButton" (objective) and "FightButton"
// (equipment); in "ZombieBg1Tutorial" a TutorialBot plays the lesson; in a mission scene the
// LevelBot plays; back on the menu with a result it prints the line and quits. A menu that offers
// none of those buttons for kMenuPatience seconds ends the run at the menu (boot check).
#include <string>

#include "engine/core/world.h"

class AutoplayDirector : public ash::Component {
 public:
  static constexpr float kMenuPatience = 20.0f;  // seconds of real time without a button to press

  std::string menuScene = "UiMission";
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(ash::Scene& scene, ash::LoadSceneMode mode);
  ash::Routine WalkTheMenu(std::string sceneName);
  void PrintLevelResult();
  bool printed_ = false;
  bool tutorialPlayed_ = false;
};
