#pragma once
// The equipment page: the loadout's two weapon pictures, names and stars, and the grenade and
// health-kit counts, which it also keeps in memory (GranadeNo / HealthKitno write the store and
// the page text in the same call; ShowStoredCounts only shows what a purchase stored).
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui.h"

class EquipmentController : public ash::Component {
 public:
  static inline ash::Ref<EquipmentController> instance;

  std::vector<ash::TexturePtr> weaponIMages;  // one picture per WeaponType
  ash::Ref<ash::Image> primaryweapon, secondaryweapon;
  ash::Ref<ash::Text> primaryweaponText, secondaryweaponText;
  std::vector<ash::Ref<ash::Image>> starImageprimary, starImagessecondary;  // in order
  ash::TexturePtr goldenStar, whiteStar;
  ash::Ref<ash::Text> granadeno, healthkitno;

  int GranadeNo() const { return granadeNo; }
  void GranadeNo(int value);
  int HealthKitno() const { return healthKitno; }
  void HealthKitno(int value);
  // Both counts from the store into memory and the page texts; writes nothing.
  void ShowStoredCounts();

  void OnEnable() override;
  void Start() override;

  // Shows the loadout of MissionController::instance's playerInfo.
  void SetWeaponIMage();
  void GoTOWeapon() {}  // bound to a button in the scenes; no behaviour

 private:
  int granadeNo = 0, healthKitno = 0;
};
