// Preference key strings name stored data: every one is checked byte for byte. The counters
// held at their maximum.
#include <gtest/gtest.h>

#include <climits>

#include "engine/prefs/prefs.h"
#include "game/state/CLearPrefstash.h"
#include "game/state/Counters.h"
#include "game/state/GameManager.h"
#include "game/state/Utility.h"
#include "tests/game/state/state_world.h"

namespace {

// Pins the strings that progress, weapons and settings are stored under, then checks clearing the
// store, the single GameManager and the limits of the counters. The expected keys are written out
// as literals instead of being built from Utility, so a changed constant or joining order fails
// here. Tests that touch PlayerPrefs create a StateWorld first, because it binds the in-memory
// store those calls reach.
TEST(Utility, EveryKeyStringIsExact) {
  // Odd spellings such as SENSITYVITY belong to the stored format: a corrected key would no longer
  // find the value saved under the old one. AshgraveMusic and AshgraveMUSIC differ only in case
  // and have to stay separate keys.
  const std::vector<std::pair<const std::string*, const char*>> keys = {
      {&Utility::GAME_NAME, "Ashgrave"},
      {&Utility::GOLD, "Ashgravegold"},
      {&Utility::CASH, "AshgraveCASH"},
      {&Utility::MISSION_NO, "Ashgravemission_No"},
      {&Utility::LAST_STATE, "AshgraveLast_State"},
      {&Utility::COMPLETE, "AshgraveComplete"},
      {&Utility::FAILED, "AshgraveFailed"},
      {&Utility::Sound, "AshgraveSound"},
      {&Utility::Music, "AshgraveMusic"},
      {&Utility::SPLASH, "Splash"},
      {&Utility::MAP_MENU, "MainMenu"},
      {&Utility::LEVEL_OBJECTIVE, "level_Objective"},
      {&Utility::SHOP, "Shop"},
      {&Utility::GAME_PLAY, "GamePlay"},
      {&Utility::EQUIPMENT, "Equipment"},
      {&Utility::LEVEL_TASK, "LevelTask"},
      {&Utility::TASK_COMPLETE, "Task Complete"},
      {&Utility::AUDIO, "AshgraveAUDIO"},
      {&Utility::MUSIC, "AshgraveMUSIC"},
      {&Utility::WEAPON, "weapon"},
      {&Utility::GUN, "GUN"},
      {&Utility::GUN1, "GUN1"},
      {&Utility::GUN2, "GUN2"},
      {&Utility::GUN3, "GUN3"},
      {&Utility::GUN4, "GUN4"},
      {&Utility::GUN5, "GUN5"},
      {&Utility::GRANADE, "granade"},
      {&Utility::HEALTHKIT, "healthKit"},
      {&Utility::UPDATE, "UPDATE"},
      {&Utility::SENSITIVITY, "AshgraveSENSITYVITY"},
      {&Utility::LAST_UNLOCKED_MISSION, "AshgraveLAstUNlocked_mission"},
      {&Utility::LAST_UNLOCKED_LEVEL, "LastUnlockedLevel"},
      {&Utility::GAMECOMPLETE, "AshgraveGameComplete"},
      {&Utility::Firsttime, "AshgraveFirsttime"},
      {&Utility::FirstInstall, "AshgraveFirstinstall"},
      {&Utility::POINTS, "AshgravePOINTS"},
      {&Utility::ISCOMPLETED, "AshgraveISCOMPLETED"},
      {&Utility::PRIMARYWEAPON, "AshgravePRIMARYWEAPON"},
      {&Utility::SECONDARYWEAPON, "AshgraveSECONDARYWEAPON"},
      {&Utility::ISUNLOCKED, "Ashgraveisunlocked"},
      {&Utility::STATUS, "status"},
      {&Utility::Quest, "Quest"},
      {&Utility::Quest1, "Quest1"},
      {&Utility::Quest2, "Quest2"},
      {&Utility::Quest3, "Quest3"},
      {&Utility::Quest4, "Quest4"},
      {&Utility::Quest5, "Quest5"},
      {&Utility::Quest6, "Quest6"},
      {&Utility::NoOfZombiesKill, "zombiekillno"},
      {&Utility::NoofHeadshotIn1LevelHighest, "HeadShotNoin1level"},
      {&Utility::NoOfBossZombie, "No of BossZombie"},
      {&Utility::TUTORIALCOMPLETE, "AshgraveTUTORIALCOMPLETE"},
      {&Utility::NETWORKPLAYERNAME, "AshgraveNetworkPlayerName"},
  };
  // Comparing a std::string with a char pointer compares the characters, not the addresses.
  for (const auto& [field, expected] : keys) EXPECT_EQ(*field, expected);
  EXPECT_EQ(Utility::NAMEGUN, (std::array<std::string, 5>{"DL-44", "SMG-50", "SRM-7", "Rk-4", "RAGE_FLAME"}));
}

// The number goes last in the mission unlocked and quest keys, first in the current level and
// completed keys, and in the middle of the weapon keys, as in GUN1UPDATE. Making the families
// uniform would lose stored progress.
TEST(Utility, FamiliesKeepTheirOwnOrder) {
  EXPECT_EQ(Utility::MissionUnlockedKey(12), "Ashgravemission_No12");
  EXPECT_EQ(Utility::CurrentLevelKey(3), "3LastUnlockedLevel");
  EXPECT_EQ(Utility::MissionCompletedKey(3), "3AshgraveISCOMPLETED");
  EXPECT_EQ(Utility::WeaponCode(5), "GUN5");
  EXPECT_EQ(Utility::WeaponLevelKey(1), "GUN1UPDATE");
  EXPECT_EQ(Utility::WeaponStatusKey(3), "GUN3status");
  EXPECT_EQ(Utility::QuestKey(6), "Quest6");
}

TEST(StateComponents, ClearDataEmptiesTheStoreAndAGameManagerCopyRemovesItself) {
  state_test::StateWorld sim;
  ash::PlayerPrefs::SetInt(Utility::GOLD, 500);
  // One integer and one string are stored, so the empty list afterwards covers both kinds of
  // value.
  ash::PlayerPrefs::SetString(Utility::PRIMARYWEAPON, Utility::GUN2);
  sim.w().CreateObject("Clear").AddComponent<CLearPrefstash>()->ClearData();
  EXPECT_TRUE(sim.prefs->List().empty());

  GameManager* first = sim.w().CreateObject("GameManager").AddComponent<GameManager>();
  ash::GameObject& copy = sim.w().CreateObject("GameManager copy");
  copy.AddComponent<GameManager>();
  // The checks wait for a frame, by which time the copy has to be gone while instance still points
  // at the first manager.
  sim.w().Frame();
  EXPECT_EQ(GameManager::instance.get(), first);
  EXPECT_EQ(sim.w().FindObjectsOfType<GameManager>().size(), 1u);
}

TEST(Counters, SumsStopAtTheMaximumEitherWay) {
  struct Case {
    int value, n, sum;
  };
  // Add has to limit the sum without overflowing on the way: INT_MAX + INT_MAX does not fit an
  // int, and signed overflow is undefined. The limit is the same size on both sides, so INT_MIN
  // with -1 ends at -kCounterMax, and a value already out of range is pulled back in.
  const Case cases[] = {
      {100, 50, 150},
      {counters::kCounterMax - 1, 1, counters::kCounterMax},
      {counters::kCounterMax - 1, 2000, counters::kCounterMax},
      {INT_MAX, INT_MAX, counters::kCounterMax},          // a value set by hand past the maximum
      {-counters::kCounterMax, -5, -counters::kCounterMax},
      {INT_MIN, -1, -counters::kCounterMax},
      {2000, -2000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(counters::Add(c.value, c.n), c.sum) << c.value << " + " << c.n;
}

TEST(Counters, TheLifetimeKillsAreOneTransactionAndStopAtTheMaximum) {
  state_test::StateWorld sw;
  // The flag marks a boss: false raises only the total and true raises both counters, so these two
  // calls leave 2 kills and 1 boss.
  counters::CountLifetimeKill(false);
  counters::CountLifetimeKill(true);
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::NoOfZombiesKill, 0), 2);
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::NoOfBossZombie, 0), 1);
  // Starts at the maximum, so one more kill has to leave the stored value as it is.
  ash::PlayerPrefs::SetInt(Utility::NoOfZombiesKill, counters::kCounterMax);
  counters::CountLifetimeKill(false);
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::NoOfZombiesKill, 0), counters::kCounterMax);
}

}  // namespace
