#pragma once
// The objective page of the main menu: what the chosen level holds (zombie groups and counts),
// the suggested weapon and zombie, the rewards and the weapon's status. The main menu fills it
// with StartMissionControlScene when it opens the page. Scene builders wire the page's weapon
// button to Buy.
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/state/MissionController.h"

class MissionMApController : public ash::Component {
 public:
  static inline ash::Ref<MissionMApController> instance;  // the page of the loaded menu scene

  ash::Ref<MissionController> missionController;  // remembered when enabled

  std::vector<ash::Ref<ash::GameObject>> zombieCHaracterlist;  // one per ZombieType
  std::vector<ash::Ref<ash::GameObject>> recomendedweapon;     // one per WeaponType
  // One per ZombieType; the text showing the count is on each group's second child.
  std::vector<ash::Ref<ash::GameObject>> objectiveGroup;
  ash::Ref<ash::Text> goldText, cashText, missionNo, levelNo, statWeapon, gunNAmeText;
  ash::Ref<ash::Text> missionObjectiveText;  // not used
  ash::Ref<ash::GameObject> replaceUi;       // not used

  void OnEnable() override;

  // Fills the page from MissionController::currentmissionObjective.
  void StartMissionControlScene();
  // Shows exactly the groups of the kinds the level holds, each with its count (a kind listed
  // twice shows the later count).
  void SetTextOfObjective();
  // Opens the weapon page unless the suggested weapon is already EQUIPPED.
  void Buy();

 private:
  // Shows entry `index` of `list` and hides every other; entries not set are skipped.
  static void ShowOnly(const std::vector<ash::Ref<ash::GameObject>>& list, int index);
  const MissionController::WeaponINfo* SuggestedWeaponRecord() const;
};
