#include "game/economy/WeaponSelectionController.h"
void WeaponSelectionController::OnEnable() { instance = self<WeaponSelectionController>(); weaponcounter = 1; }
void WeaponSelectionController::Start() {}
void WeaponSelectionController::EnableSelectedItem(int) {}
void WeaponSelectionController::GunPopertyUpdate(int, int) {}
void WeaponSelectionController::weaponEquipping() {}
void WeaponSelectionController::ShowWeaponinReplaceUI() {}
void WeaponSelectionController::ReplacePrimaryWeapon() {}
void WeaponSelectionController::ReplaceSecondaryWeapon() {}
void WeaponSelectionController::UpdateGunUI() {}
MissionController* WeaponSelectionController::Controller() { return missionController.get(); }
const std::vector<GunScriptable>* WeaponSelectionController::Levels(int) const { return nullptr; }
void WeaponSelectionController::Replace(bool) {}
