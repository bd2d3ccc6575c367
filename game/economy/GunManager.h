#pragma once
// The one-instance weapon keeper, kept across scene loads: holds every weapon's list of levels
// and keeps the weapon records of MissionController::playerInfo in step with the stored weapon
// keys ("GUN<n>UPDATE", "GUN<n>status", the primary and secondary weapon codes).
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/economy/GunScriptable.h"
#include "game/state/MissionController.h"

class GunManager : public ash::Component {
 public:
  static inline ash::Ref<GunManager> instance;

  // Level lists, index = stored level (authored, or read from data/weapons.json when the scene
  // leaves all five empty).
  std::vector<GunScriptable> pistolUpdates, rifleUpdates, shotGunUpdates, rocketLauncherUpdates,
      flamethrownerUpdates;
  ash::Ref<MissionController> missionController;  // default: MissionController::instance
  std::vector<std::vector<GunScriptable>> listOFAllGunUpdates;  // filled when first run, index = WeaponType

  void Awake() override;
  void Start() override;

  // First-start set-up of the stored weapon state, then GunUpdateValueInsert. Called when the
  // component first runs and after every purchase.
  void GunUpdatedValue();
  // Rebuilds the five weapon records and the two loadout copies from the store.
  void GunUpdateValueInsert();
  // Raises the stored level of weapon number i (1..5) by one and rebuilds the records. A weapon
  // already at its top level stays there (logged).
  void UpdateGun(int i);
  // The same, with the writes of `with` (the price) in the same transaction; false when the
  // weapon is at its top level or the store refused the transaction (then nothing changed).
  bool UpdateGunWith(int i, const ash::PrefsBatch& with);

  // Fills the five lists from a weapon level file; false (logged, lists unchanged) on a fault.
  bool LoadLevelLists(const std::string& path);

 private:
  MissionController* Controller();
  // The entry for stored level `level` of weapon index `w`; a level outside the list (edited or
  // damaged store) is logged and read as the nearest entry. Null when the list is empty.
  const GunScriptable* Entry(int w, int level) const;
};
