/*
 * Turns the stored weapon levels and statuses into the weapon records of
 * MissionController::playerInfo. Start gathers the five level lists into one table,
 * GunUpdatedValue queues the first-run defaults, and GunUpdateValueInsert rebuilds the records
 * from store and table. An upgrade commits the new level first and then runs the same rebuild, so
 * the records always derive from the store. Stored weapon numbers count from 1, table indexes from
 * 0.
 */
#include "game/economy/GunManager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/economy/GunScriptableTables.h"
#include "game/state/DataPath.h"
#include "game/state/Utility.h"

using ash::PlayerPrefs;
using MC = MissionController;

void GunManager::Awake() {
  if (!ash::ClaimSingleInstance(*this, instance)) ash::log::info("GunManager: a copy in '{}' removed itself", gameObject().name);
}

void GunManager::Start() {
  // A copy that lost the claim in Awake must not load lists or write defaults.
  if (instance.get() != this) return;
  const bool authored = !pistolUpdates.empty() || !rifleUpdates.empty() || !shotGunUpdates.empty() ||
                        !rocketLauncherUpdates.empty() || !flamethrownerUpdates.empty();
  if (!authored) LoadLevelLists(DataPath("weapons.json"));
  // The table holds copies, so the lists must be loaded before this line, and later edits to them
  // do not reach Entry.
  listOFAllGunUpdates = {pistolUpdates, rifleUpdates, shotGunUpdates, rocketLauncherUpdates, flamethrownerUpdates};
  GunUpdatedValue();
}

bool GunManager::LoadLevelLists(const std::string& path) {
  std::string error;
  auto lists = GunScriptableTables::Load(path, error);
  if (!lists) {
    ash::log::error("GunManager: {}; weapon levels stay as authored", error);
    return false;
  }
  pistolUpdates = (*lists)[MC::Pistol];
  rifleUpdates = (*lists)[MC::Rifle];
  // The list called shotGunUpdates serves the MachineGun type.
  shotGunUpdates = (*lists)[MC::MachineGun];
  rocketLauncherUpdates = (*lists)[MC::RocketLauncher];
  flamethrownerUpdates = (*lists)[MC::FlameThrowner];
  return true;
}

MissionController* GunManager::Controller() {
  // Fetched at first use and then kept; a reference assigned beforehand takes precedence over the
  // global instance.
  if (!missionController) missionController = MC::instance;
  return missionController.get();
}

const GunScriptable* GunManager::Entry(int w, int level) const {
  if (w < 0 || size_t(w) >= listOFAllGunUpdates.size() || listOFAllGunUpdates[size_t(w)].empty()) return nullptr;
  const auto& list = listOFAllGunUpdates[size_t(w)];
  // The empty-list return above keeps the upper bound from becoming -1. With five entries, a
  // stored level 7 becomes 4 and -2 becomes 0.
  const int clamped = std::clamp(level, 0, int(list.size()) - 1);
  if (clamped != level)
    ash::log::warn("GunManager: stored level {} of weapon {} is outside its {} levels; using level {}", level, w + 1,
                   list.size(), clamped);
  return &list[size_t(clamped)];
}

void GunManager::GunUpdatedValue() {
  // The fresh-install defaults wait for the first start's batch: lost in a crash, they are made
  // again at the next start (the first-time flag is stored with them).
  for (int n = 1; n <= MC::kWeaponTypeCount; ++n)
    if (PlayerPrefs::GetInt(Utility::WeaponLevelKey(n), 0) == 0) PlayerPrefs::SetIntLater(Utility::WeaponLevelKey(n), 0);
  if (PlayerPrefs::GetInt(Utility::Firsttime, 0) == 0) {
    const MC* mc = Controller();
    const int count = mc ? int(mc->playerInfo.weaponList.size()) : MC::kWeaponTypeCount;
    for (int n = 1; n <= count; ++n) PlayerPrefs::SetIntLater(Utility::WeaponStatusKey(n), MC::BUY);
    // Must follow the loop, which has just queued BUY for every weapon. Weapons 1 and 3 are the
    // ones named by the loadout codes below.
    PlayerPrefs::SetIntLater(Utility::WeaponStatusKey(1), MC::EQUIPPED);
    PlayerPrefs::SetIntLater(Utility::WeaponStatusKey(3), MC::EQUIPPED);
    PlayerPrefs::SetStringLater(Utility::PRIMARYWEAPON, Utility::GUN1);
    PlayerPrefs::SetStringLater(Utility::SECONDARYWEAPON, Utility::GUN3);
    PlayerPrefs::SetIntLater(Utility::Firsttime, 1);
  }
  GunUpdateValueInsert();
}

void GunManager::GunUpdateValueInsert() {
  MC* mc = Controller();
  if (!mc) {
    ash::log::warn("GunManager: no MissionController; weapon records not rebuilt");
    return;
  }
  auto& list = mc->playerInfo.weaponList;
  for (size_t i = 0; i < list.size(); ++i) {
    const int n = int(i) + 1;
    MC::WeaponINfo& rec = list[i];
    // Without an entry the level-derived fields keep their previous values, while the status below
    // is still refreshed.
    if (const GunScriptable* e = Entry(int(i), PlayerPrefs::GetInt(Utility::WeaponLevelKey(n), 0))) {
      rec.hitPoint = e->Damage;
      rec.NOofBulletinMagazine = e->capacity;
      rec.recoil = e->recoil;
      rec.firerate = e->FireRate;
      rec.updateVersion = e->updateversion;
      rec.star = e->star;
    }
    const int status = PlayerPrefs::GetInt(Utility::WeaponStatusKey(n), 0);
    // The range is tested before the cast, so an unknown stored number reads as BUY.
    rec.weaponstatus = status >= 0 && status < MC::kWeaponStatusCount ? MC::WeaponStatus(status) : MC::BUY;
  }
  // The loadout copies: "GUN1".."GUN5" name a list record; anything else gives a record of zeros.
  auto loadout = [&](const std::string& key, MC::WeaponINfo& copy) {
    const std::string code = PlayerPrefs::GetString(key, Utility::GUN);
    MC::WeaponINfo source{};
    for (int n = 1; n <= int(list.size()) && n <= MC::kWeaponTypeCount; ++n)
      if (code == Utility::WeaponCode(n)) {
        // Marked before the copy is taken, so the loadout copy carries EQUIPPED too. Only the
        // record in memory changes; the stored status is not written.
        list[size_t(n - 1)].weaponstatus = MC::EQUIPPED;
        source = list[size_t(n - 1)];
      }
    copy = source;
  };
  // Both calls need the finished loop above, because they copy records that it has just rebuilt.
  loadout(Utility::PRIMARYWEAPON, mc->playerInfo.primaryweapon);
  loadout(Utility::SECONDARYWEAPON, mc->playerInfo.secondaryweapon);
}

void GunManager::UpdateGun(int i) {
  // The empty batch carries no price, so this path raises the level without charging anything.
  UpdateGunWith(i, ash::PrefsBatch());
}

bool GunManager::UpdateGunWith(int i, const ash::PrefsBatch& with) {
  const std::string key = Utility::WeaponLevelKey(i);
  const int level = PlayerPrefs::GetInt(key, 0);
  // For i = 0 the index wraps to a huge value, but the tests below run left to right and stop
  // before any list is indexed with it. In a list of five levels, level 4 is refused because 4 + 1
  // >= 5.
  const size_t w = size_t(i - 1);
  // Callers check the top level; a stored level past the list would make every later read
  // fall outside it, so the keeper refuses it too.
  if (i < 1 || w >= listOFAllGunUpdates.size() || level + 1 >= int(listOFAllGunUpdates[w].size())) {
    ash::log::warn("GunManager: weapon {} cannot be upgraded past level {}", i, level);
    return false;
  }
  ash::PrefsBatch upgrade = with;
  upgrade.SetInt(key, level + 1);
  // No record has been touched yet, so a refused commit leaves memory and store in agreement.
  if (!PlayerPrefs::Commit(upgrade)) {
    ash::log::warn("GunManager: the upgrade of weapon {} could not be stored; it stays at level {}", i, level);
    return false;
  }
  GunUpdateValueInsert();
  return true;
}
