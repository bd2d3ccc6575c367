/*
 * Fills the objective page from MissionController::currentmissionObjective, so LevelButtonClicked
 * has to copy a level there before StartMissionControlScene runs. Values go straight into the
 * wired scene objects, and references that are not set are skipped. The page keeps no copy of the
 * level: Buy looks up the suggested weapon again through SuggestedWeaponRecord.
 */
#include "game/state/MissionMApController.h"

#include <string>

#include "engine/core/log.h"
#include "game/state/MenuHooks.h"
#include "game/state/Utility.h"

using namespace ash;

namespace {

void SetText(const Ref<Text>& text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

void MissionMApController::OnEnable() {
  // Taken once per enable; if no controller exists by then, StartMissionControlScene only logs and
  // returns.
  missionController = MissionController::instance;
  instance = self<MissionMApController>();
}

void MissionMApController::ShowOnly(const std::vector<Ref<GameObject>>& list, int index) {
  // An index matching no entry, such as 7 in a list of five, hides them all.
  for (size_t i = 0; i < list.size(); ++i)
    if (GameObject* o = list[i].get()) o->SetActive(int(i) == index);
}

const MissionController::WeaponINfo* MissionMApController::SuggestedWeaponRecord() const {
  const MissionController* controller = missionController.get();
  if (!controller) return nullptr;
  const auto& list = controller->playerInfo.weaponList;
  const int weapon = controller->currentmissionObjective.suggestedWeapon;
  // The pointer leads into the controller's own weaponList, so use it at once and don't keep it
  // across changes to that list. MachineGun (2) gives the third record.
  return weapon >= 0 && size_t(weapon) < list.size() ? &list[size_t(weapon)] : nullptr;
}

void MissionMApController::StartMissionControlScene() {
  const MissionController* controller = missionController.get();
  if (!controller) {
    log::warn("MissionMApController: no MissionController; objective page left as it was");
    return;
  }
  const MissionController::LevelObjective& objective = controller->currentmissionObjective;
  SetTextOfObjective();
  const int weapon = objective.suggestedWeapon;
  ShowOnly(recomendedweapon, weapon);
  if (weapon >= 0 && size_t(weapon) < Utility::NAMEGUN.size()) SetText(gunNAmeText, Utility::NAMEGUN[size_t(weapon)]);
  ShowOnly(zombieCHaracterlist, objective.suggestedZombie);
  SetText(missionNo, "MISSION :" + std::to_string(objective.missionNo));
  SetText(levelNo, "LEVEL :" + std::to_string(objective.levelNo));
  SetText(goldText, std::to_string(objective.earnedGold));
  SetText(cashText, std::to_string(objective.earnedCash));
  // With no record the status text keeps what it showed before.
  if (const MissionController::WeaponINfo* record = SuggestedWeaponRecord())
    SetText(statWeapon, std::string(MissionController::WeaponStatusName(record->weaponstatus)));
}

void MissionMApController::SetTextOfObjective() {
  // Hide everything first: groups switched on for an earlier level would otherwise stay visible
  // beside the new ones.
  for (const Ref<GameObject>& group : objectiveGroup)
    if (group) group->SetActive(false);
  const MissionController* controller = missionController.get();
  if (!controller) return;
  for (const MissionController::ZombieInfo& info : controller->currentmissionObjective.zombieinfo) {
    const int kind = info.zombieType;
    GameObject* group = kind >= 0 && size_t(kind) < objectiveGroup.size() ? objectiveGroup[size_t(kind)].get() : nullptr;
    if (!group) continue;
    group->SetActive(true);
    Transform* countChild = group->transform().GetChild(1);
    Text* count = countChild ? countChild->gameObject().GetComponent<Text>() : nullptr;
    if (count) count->text = std::to_string(info.noOfZombie);
    else log::warn("MissionMApController: objective group '{}' has no count text on its second child", group->name);
  }
}

void MissionMApController::Buy() {
  const MissionController::WeaponINfo* record = SuggestedWeaponRecord();
  if (!record) return;
  // The status comes from the live list record, so a weapon equipped since the page was filled no
  // longer opens the weapon page.
  if (record->weaponstatus == MissionController::BUY || record->weaponstatus == MissionController::EQUIP)
    MenuHooks::WeaponButtonClicked();
}
