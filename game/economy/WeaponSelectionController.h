#pragma once
// The weapon page of the main menu: selecting one of the five weapons, its bars, stars and
// price, buying it (gold first, else cash, never both), putting it into the loadout through
// the replace panel, and upgrading it level by level up to the top of its level list.
//
// Scene-local: the page's instance is reachable through `instance` once it has been enabled.
// Buying, upgrading and equipping are one store transaction each (the weapon's keys with the
// price); they need the main menu up (MenuHooks::MenuUp), whose top bar then shows the balances.
// The weapon state itself lives in the store and is mirrored by GunManager.
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui.h"
#include "game/state/MissionController.h"

class GunScriptable;

// The page elements shown only while one weapon is selected. Each element is expected to carry
// a DisableAfterCustomTime whose `gameobjetToEnable` is hidden together with it.
struct UIElementsForWeaponGroup {
  std::vector<ash::Ref<ash::GameObject>> uielements;
};

class WeaponSelectionController : public ash::Component {
 public:
  static inline ash::Ref<WeaponSelectionController> instance;

  int weaponcounter = 0;  // index (0..4) of the selected weapon

  std::vector<UIElementsForWeaponGroup> weapongroups;  // index = weapon index
  std::vector<ash::Ref<ash::Button>> gunListButton;    // the five weapon buttons, index order
  ash::Ref<ash::Text> nameWeaponNAmeText, weaponstatus, goldtext, cash_text;
  ash::Ref<ash::GameObject> updateButton, notenoughcoin, replaceWeaponUI;
  ash::Ref<ash::Image> primaryweaponImage, seconddaryWeaponImage;
  std::vector<ash::TexturePtr> weaponimageList;  // one picture per WeaponType

  // Property bars: images whose fill amount shows the value (current level / next level).
  ash::Ref<ash::Image> damageobjcurrent, damageNextUpdate, stabilitycurrent, stabilityNextUpate, capacity,
      capacitynextupdate, firerateCurrent, fireRateUpdate;

  // Star objects of each weapon, in order; weaponstarList holds the five lists once started.
  std::vector<ash::Ref<ash::GameObject>> gun1star, gun2star, gun3star, gun4star, gun5star;
  std::vector<std::vector<ash::Ref<ash::GameObject>>> weaponstarList;

  void OnEnable() override;
  void Start() override;

  // Selects weapon number `counter` (1..5).
  void EnableSelectedItem(int counter);
  // Shows the bars and stars of weapon index `gunNumber` (0..4) at level `currentupdateNo`.
  void GunPopertyUpdate(int gunNumber, int currentupdateNo);
  // The buy / equip button.
  void weaponEquipping();
  // Puts the pictures of the current primary and secondary weapons on the replace panel.
  void ShowWeaponinReplaceUI();
  void ReplacePrimaryWeapon();
  void ReplaceSecondaryWeapon();
  // The upgrade button.
  void UpdateGunUI();

  bool selectedItemPending() const { return selecteditem; }  // for tests and diagnostics

 private:
  ash::Ref<MissionController> missionController;
  bool selecteditem = false;  // set by every selection, cleared by the first unaffordable upgrade

  MissionController* Controller();
  const std::vector<GunScriptable>* Levels(int weaponIndex) const;
  void Replace(bool primary);
};
