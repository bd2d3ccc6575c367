#include "game/economy/EquipmentController.h"

#include "engine/prefs/prefs.h"
#include "game/state/MissionController.h"
#include "game/state/Utility.h"

using ash::PlayerPrefs;
using MC = MissionController;

void EquipmentController::GranadeNo(int value) {
  granadeNo = value;
  if (granadeno) granadeno->text = std::to_string(value);
  PlayerPrefs::SetInt(Utility::GRANADE, value);
}

void EquipmentController::HealthKitno(int value) {
  healthKitno = value;
  if (healthkitno) healthkitno->text = std::to_string(value);
  PlayerPrefs::SetInt(Utility::HEALTHKIT, value);
}

void EquipmentController::ShowStoredCounts() {
  granadeNo = PlayerPrefs::GetInt(Utility::GRANADE, 0);
  healthKitno = PlayerPrefs::GetInt(Utility::HEALTHKIT, 0);
  if (granadeno) granadeno->text = std::to_string(granadeNo);
  if (healthkitno) healthkitno->text = std::to_string(healthKitno);
}

void EquipmentController::OnEnable() { instance = self<EquipmentController>(); }

void EquipmentController::Start() {
  SetWeaponIMage();
  // Shows the stored counts and writes them back (a fresh install stores its zeros); the values
  // are the stored ones, so the write may wait.
  ShowStoredCounts();
  PlayerPrefs::CommitLater(ash::PrefsBatch().SetInt(Utility::GRANADE, granadeNo).SetInt(Utility::HEALTHKIT, healthKitno));
}

void EquipmentController::SetWeaponIMage() {
  const MC* mc = MC::instance.get();
  if (!mc) return;
  auto show = [&](const MC::WeaponINfo& rec, const ash::Ref<ash::Image>& picture, const ash::Ref<ash::Text>& name,
                  const std::vector<ash::Ref<ash::Image>>& stars) {
    const int type = rec.weapontype;
    if (type < 0 || type >= MC::kWeaponTypeCount) return;
    if (ash::Image* img = picture.get(); img && size_t(type) < weaponIMages.size() && weaponIMages[size_t(type)]) {
      img->sprite = weaponIMages[size_t(type)];
      img->spriteName = img->sprite->name;
    }
    if (name) name->text = Utility::NAMEGUN[size_t(type)];
    // Golden stars up to the record's count; the rest go back to white, so a weapon with fewer
    // stars does not keep the previous weapon's.
    for (size_t s = 0; s < stars.size(); ++s) {
      ash::Image* img = stars[s].get();
      if (!img) continue;
      const ash::TexturePtr& look = int(s) < rec.star ? goldenStar : whiteStar;
      if (!look) continue;
      img->sprite = look;
      img->spriteName = look->name;
    }
  };
  show(mc->playerInfo.primaryweapon, primaryweapon, primaryweaponText, starImageprimary);
  show(mc->playerInfo.secondaryweapon, secondaryweapon, secondaryweaponText, starImagessecondary);
}
