// The campaign holder: start-up writes, device settings, one instance, level choice.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "game/state/MissionController.h"
#include "game/state/Utility.h"
#include "tests/game/state/state_world.h"

using ash::PlayerPrefs;
using MC = MissionController;

namespace {

// Checks what creating a MissionController does to the stored preferences, the device settings and
// the shared instance, and how a level is then chosen from the catalogue. Most tests build a
// StateWorld and call AddController, whose start-up writes can be read back before any frame has
// run. Level choice works on a small generated catalogue and copies the chosen record into
// currentmissionObjective, which later edits must not carry back to the source.
TEST(MissionControllerStart, FreshInstallHasOnlyMissionOneUnlockedAtLevelOne) {
  state_test::StateWorld sim;
  sim.AddController();
  // Exactly the two start-up keys are written; every other read gives its default.
  const auto entries = sim.prefs->List();
  ASSERT_EQ(entries.size(), 2u);
  // The keys are spelled out instead of taken from Utility, so the test fails if their text
  // changes and stored progress would no longer be found. The default of -1 tells a missing key
  // from a stored one.
  EXPECT_EQ(PlayerPrefs::GetInt("Ashgravemission_No1", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("1LastUnlockedLevel", -1), 1);
  EXPECT_EQ(ash::Device::sleepTimeout(), ash::Device::kNeverSleep);

  struct Read {
    std::string key;
    int defaultValue;
  };
  const Read fresh[] = {{Utility::GOLD, 0}, {Utility::CASH, 0}, {Utility::Sound, 1}, {Utility::Music, 1},
                        {Utility::MissionUnlockedKey(2), 0}, {Utility::CurrentLevelKey(2), 0},
                        {Utility::MissionCompletedKey(1), 0}, {Utility::WeaponLevelKey(1), 0},
                        {Utility::TUTORIALCOMPLETE, 0}, {Utility::GRANADE, 0}, {Utility::HEALTHKIT, 0}};
  // A read that gives its default could also come from a stored value equal to it; the count of
  // two entries above rules that out.
  for (const Read& r : fresh) EXPECT_EQ(PlayerPrefs::GetInt(r.key, r.defaultValue), r.defaultValue) << r.key;
  EXPECT_EQ(PlayerPrefs::GetString(Utility::PRIMARYWEAPON, "GUN"), "GUN") << "names no weapon before first start";
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Utility::SENSITIVITY, 0.1f), 0.1f);

  // The weapon records a fresh install starts with: pistol and machine gun in the loadout.
  const MC::CharacterPlayer p = MC::DefaultPlayerInfo();
  ASSERT_EQ(p.weaponList.size(), 5u);
  // List position equals the number of the weapon type, so positions 0 and 2 are the equipped
  // ones.
  const MC::WeaponStatus expected[] = {MC::EQUIPPED, MC::BUY, MC::EQUIPPED, MC::BUY, MC::BUY};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p.weaponList[size_t(i)].weapontype, MC::WeaponType(i));
    EXPECT_EQ(p.weaponList[size_t(i)].weaponstatus, expected[i]) << i;
  }
  EXPECT_EQ(p.primaryweapon.weapontype, MC::Pistol);
  EXPECT_EQ(p.secondaryweapon.weapontype, MC::MachineGun);
}

TEST(MissionControllerStart, MissionOneCurrentLevelIsRaisedToOneOnlyWhenAtOrBelowZero) {
  const struct {
    // No value stands for a key that was never stored.
    std::optional<int> stored;
    int after;
  } cases[] = {{std::nullopt, 1}, {0, 1}, {-3, 1}, {1, 1}, {4, 4}};
  for (const auto& c : cases) {
    // A new world for each case brings an empty store, so no value carries over.
    state_test::StateWorld sim;
    if (c.stored) PlayerPrefs::SetInt(Utility::CurrentLevelKey(1), *c.stored);
    sim.AddController();
    // -99 is not an expected result, so a missing key cannot pass.
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::CurrentLevelKey(1), -99), c.after) << c.stored.value_or(-99);
  }
}

TEST(MissionControllerStart, StartupWritesAreIdempotentAcrossLaunches) {
  state_test::StateWorld sim;
  sim.AddController();
  // 6 is above zero, so the start-up rule that raises the level to 1 must leave it alone.
  PlayerPrefs::SetInt(Utility::CurrentLevelKey(1), 6);  // progress made while playing
  PlayerPrefs::SetInt(Utility::MissionUnlockedKey(2), 1);
  const auto before = sim.prefs->List();
  for (int launch = 0; launch < 2; ++launch) {
    // The new world keeps the store but has no controller, so one is added again, as a launch
    // would.
    sim.Relaunch();
    sim.AddController();
    sim.w().Frame();
  }
  const auto after = sim.prefs->List();
  ASSERT_EQ(after.size(), before.size());
  // Entries are paired by position, which relies on List giving the same order both times.
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
  }
}

TEST(MissionControllerStart, QualityFollowsMemoryOnEveryCreationEvenForACopy) {
  state_test::StateWorld sim;
  // The memory size must be set before the controller is created, since quality is chosen then:
  // 1024 gives level 0 and 1025 gives level 5.
  ash::Device::OverrideSystemMemory(1024);
  MC& first = sim.AddController();
  EXPECT_EQ(ash::Device::qualityLevel(), 0);

  ash::Device::OverrideSystemMemory(1025);
  sim.AddController("copy from a later scene");
  EXPECT_EQ(ash::Device::qualityLevel(), 5);
  // After this frame the copy is gone and the first controller is still the instance, though the
  // copy has already changed the quality.
  sim.w().Frame();
  EXPECT_EQ(MC::instance.get(), &first);
  EXPECT_EQ(sim.w().FindObjectsOfType<MC>().size(), 1u);

  // The manager survives a scene load.
  sim.w().scenes.Register("Other", [](ash::World&, ash::Scene&) {});
  sim.w().scenes.LoadScene("Other");
  sim.w().Frame();
  EXPECT_EQ(MC::instance.get(), &first);
}

struct LevelChoice : ::testing::Test {
  state_test::StateWorld sim;
  MC* controller = nullptr;
  void SetUp() override {
    controller = &sim.AddController();
    controller->allmissionObjective = state_test::SmallCatalogue(3, 4);
  }
};

TEST_F(LevelChoice, CopiesTheLevelNamedByOneBasedNumbers) {
  ASSERT_TRUE(controller->LevelButtonClicked(2, 3));
  const MC::LevelObjective& chosen = controller->currentmissionObjective;
  EXPECT_EQ(chosen.missionNo, 2);
  EXPECT_EQ(chosen.levelNo, 3);
  EXPECT_EQ(chosen.earnedGold, controller->allmissionObjective[1].levelObjectiveList[2].earnedGold);
  // The gold value differs by mission and level, so 203 shows that mission 2, level 3 was copied
  // and not a neighbour.
  EXPECT_EQ(chosen.earnedGold, 203);
}

TEST_F(LevelChoice, TheCopySharesNothingWithTheCatalogue) {
  controller->LevelButtonClicked(1, 2);
  // Changes both an entry and the length of the list, so sharing at either level would show in the
  // catalogue.
  controller->currentmissionObjective.zombieinfo[0].noOfZombie = 99;
  controller->currentmissionObjective.zombieinfo.push_back({MC::DogZombie, 3, 80});
  const MC::LevelObjective& source = controller->allmissionObjective[0].levelObjectiveList[1];
  ASSERT_EQ(source.zombieinfo.size(), 1u);
  EXPECT_EQ(source.zombieinfo[0].noOfZombie, 1);

  controller->LevelButtonClicked(1, 2);  // choosing again gives a fresh copy
  ASSERT_EQ(controller->currentmissionObjective.zombieinfo.size(), 1u);
  EXPECT_EQ(controller->currentmissionObjective.zombieinfo[0].noOfZombie, 1);

  MC::CharacterPlayer player = MC::DeepCopy(controller->playerInfo);
  player.weaponList[0].star = 5;
  EXPECT_NE(controller->playerInfo.weaponList[0].star, 5);
}

TEST_F(LevelChoice, NumbersOutsideTheCatalogueKeepThePreviousChoice) {
  // Mission 3, level 4 is the last valid pair of this catalogue; the pairs below lie just past an
  // end, or below zero.
  controller->LevelButtonClicked(3, 4);
  for (auto [m, l] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 5}, {-1, -1}}) {
    EXPECT_FALSE(controller->LevelButtonClicked(m, l)) << m << "/" << l;
    EXPECT_EQ(controller->currentmissionObjective.missionNo, 3);
    EXPECT_EQ(controller->currentmissionObjective.levelNo, 4);
  }
}

TEST(MissionControllerNames, EnumerationNamesRoundTrip) {
  for (int z = 0; z < MC::kZombieTypeCount; ++z)
    EXPECT_EQ(MC::ZombieTypeFromName(MC::ZombieTypeName(z)), MC::ZombieType(z));
  // A round trip would also pass with misspelled names, so a few spellings are fixed here.
  EXPECT_EQ(MC::ZombieTypeName(MC::DogZombie), "DogZombie");
  EXPECT_EQ(MC::WeaponStatusName(MC::EQUIPPED), "EQUIPPED");
  // A number that is no weapon type gives an empty name.
  EXPECT_EQ(MC::WeaponTypeName(10), "");
  EXPECT_FALSE(MC::ZombieTypeFromName("dogzombie")) << "names are case-sensitive";
}

}  // namespace
