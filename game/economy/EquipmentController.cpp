#include "game/economy/EquipmentController.h"
void EquipmentController::GranadeNo(int v) { granadeNo = v; }
void EquipmentController::HealthKitno(int v) { healthKitno = v; }
void EquipmentController::OnEnable() { instance = self<EquipmentController>(); }
void EquipmentController::Start() {}
void EquipmentController::SetWeaponIMage() {}
