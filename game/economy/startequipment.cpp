/*
 * Has EquipmentController, if there is one, set the weapon pictures.
 */
#include "game/economy/startequipment.h"

#include "game/economy/EquipmentController.h"

void startequipment::OnEnable() {
  if (EquipmentController* eq = EquipmentController::instance.get()) eq->SetWeaponIMage();
}
