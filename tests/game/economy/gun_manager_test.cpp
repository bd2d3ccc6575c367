// The weapon keeper: first-start set-up, the records mirrored from the store, upgrades.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "game/economy/GunManager.h"
#include "game/state/Utility.h"
#include "tests/game/sim_world.h"

using ash::PlayerPrefs;
using MC = MissionController;

namespace {

// Level n of weapon w: bars w/10 + n/100, star n + 1.
std::vector<GunScriptable> Levels(int w, int count) {
  std::vector<GunScriptable> out;
  for (int n = 0; n < count; ++n) {
    const float bar = float(w) / 10 + float(n) / 100;
    out.push_back({"w" + std::to_string(w), bar, bar + 0.001f, bar + 0.002f, bar + 0.003f, 100 * n, 10 * n, n, n + 1});
  }
  return out;
}

struct Keeper : ash::test::SimWorld {
  MC* mc = nullptr;
  GunManager* gm = nullptr;
  void Launch() {
    mc = w().CreateObject("MissionController").AddComponent<MC>();
    ash::GameObject& o = w().CreateObject("GunManager");
    o.SetActive(false);
    gm = o.AddComponent<GunManager>();
    gm->pistolUpdates = Levels(0, 3);
    gm->rifleUpdates = Levels(1, 3);
    gm->shotGunUpdates = Levels(2, 3);
    gm->rocketLauncherUpdates = Levels(3, 2);
    gm->flamethrownerUpdates = Levels(4, 2);
    o.SetActive(true);
    w().Frame();  // Start: lists, then the first-start set-up
  }
};

TEST(GunManager, FirstStartEquipsPistolAndMachineGunAndASecondStartChangesNothing) {
  Keeper k;
  k.Launch();
  const int statuses[] = {2, 0, 2, 0, 0};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::WeaponStatusKey(n), -1), statuses[n - 1]) << n;
    EXPECT_TRUE(PlayerPrefs::HasKey(Utility::WeaponLevelKey(n))) << n;
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::WeaponLevelKey(n), -1), 0);
  }
  EXPECT_EQ(PlayerPrefs::GetString(Utility::PRIMARYWEAPON, ""), "GUN1");
  EXPECT_EQ(PlayerPrefs::GetString(Utility::SECONDARYWEAPON, ""), "GUN3");
  EXPECT_EQ(k.mc->playerInfo.primaryweapon.weapontype, MC::Pistol);
  EXPECT_EQ(k.mc->playerInfo.secondaryweapon.weapontype, MC::MachineGun);

  // A player who bought the rifle and put it in the primary slot keeps that on the next start.
  PlayerPrefs::SetInt(Utility::WeaponStatusKey(2), 2);
  PlayerPrefs::SetInt(Utility::WeaponStatusKey(1), 1);
  PlayerPrefs::SetString(Utility::PRIMARYWEAPON, "GUN2");
  k.Relaunch();
  k.Launch();
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::WeaponStatusKey(1), -1), 1);
  EXPECT_EQ(k.mc->playerInfo.primaryweapon.weapontype, MC::Rifle);
  EXPECT_EQ(k.mc->playerInfo.weaponList[MC::Pistol].weaponstatus, MC::EQUIP);
}

TEST(GunManager, RecordsMirrorTheStoredLevelsAndLoadout) {
  Keeper k;
  PlayerPrefs::SetInt(Utility::Firsttime, 1);
  PlayerPrefs::SetInt(Utility::WeaponLevelKey(4), 1);
  PlayerPrefs::SetInt(Utility::WeaponStatusKey(4), 1);  // owned, but named as secondary below
  PlayerPrefs::SetString(Utility::PRIMARYWEAPON, "GUN4");
  PlayerPrefs::SetString(Utility::SECONDARYWEAPON, "GUN9");
  k.Launch();
  const MC::WeaponINfo& rocket = k.mc->playerInfo.weaponList[MC::RocketLauncher];
  EXPECT_FLOAT_EQ(rocket.hitPoint, 0.31f);
  EXPECT_FLOAT_EQ(rocket.recoil, 0.311f);
  EXPECT_FLOAT_EQ(rocket.NOofBulletinMagazine, 0.312f);
  EXPECT_FLOAT_EQ(rocket.firerate, 0.313f);
  EXPECT_EQ(rocket.updateVersion, 1);
  EXPECT_EQ(rocket.star, 2);
  EXPECT_EQ(rocket.weaponstatus, MC::EQUIPPED) << "the loadout weapon reads as equipped";
  const MC::WeaponINfo& primary = k.mc->playerInfo.primaryweapon;
  EXPECT_EQ(primary.weapontype, MC::RocketLauncher);
  EXPECT_FLOAT_EQ(primary.hitPoint, 0.31f);
  EXPECT_EQ(primary.updateVersion, 1);
  // A code naming no weapon gives a record of zeros.
  const MC::WeaponINfo& secondary = k.mc->playerInfo.secondaryweapon;
  EXPECT_EQ(secondary.weapontype, MC::Pistol);
  EXPECT_EQ(secondary.weaponstatus, MC::BUY);
  EXPECT_EQ(secondary.star, 0);
  EXPECT_FLOAT_EQ(secondary.hitPoint, 0);
}

TEST(GunManager, UpgradeRaisesOneLevelAndStopsAtTheTop) {
  Keeper k;
  k.Launch();
  k.gm->UpdateGun(1);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::WeaponLevelKey(1), -1), 1);
  EXPECT_EQ(k.mc->playerInfo.primaryweapon.updateVersion, 1) << "the loadout copy follows";
  EXPECT_EQ(k.mc->playerInfo.primaryweapon.star, 2);
  k.gm->UpdateGun(1);
  k.gm->UpdateGun(1);  // already at the top (3 levels)
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::WeaponLevelKey(1), -1), 2);
  // A damaged store naming a level past the list reads the top entry instead of outside it.
  PlayerPrefs::SetInt(Utility::WeaponLevelKey(5), 9);
  k.gm->GunUpdateValueInsert();
  EXPECT_EQ(k.mc->playerInfo.weaponList[MC::FlameThrowner].updateVersion, 1);
}

TEST(GunManager, ASecondKeeperRemovesItself) {
  Keeper k;
  k.Launch();
  ash::GameObject& copy = k.w().CreateObject("GunManager copy");
  copy.AddComponent<GunManager>();
  const ash::Ref<ash::GameObject> handle = copy.self();  // the object itself is freed once destroyed
  k.w().Frame();
  EXPECT_EQ(GunManager::instance.get(), k.gm);
  EXPECT_FALSE(handle) << "the copy destroyed its own object";
  EXPECT_FALSE(k.w().Find("GunManager copy"));
}

}  // namespace
