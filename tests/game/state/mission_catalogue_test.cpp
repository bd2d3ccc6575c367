// The mission catalogue file: reading, checking and the catalogue that ships with the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/state/DataPath.h"
#include "game/state/MissionCatalogue.h"

using MC = MissionController;

namespace {

// Checks the catalogue reader against a small text of two missions, against faults made by editing
// that text, and against the file the game ships; a separate test covers how DataPath finds the
// data directory. The text below is the base for the first two: one test indexes into it and the
// fault table searches it for exact pieces, so a change of spacing, order or value here can break
// a row there. Parse returns an empty optional on a fault and describes it in the error string,
// prefixed with the name it was given.
const char* const kValid = R"({"allmissionObjective": [
 {"missionNo": 1, "levelObjectiveList": [
   {"missionNo": 1, "levelNo": 1, "zombieinfo": [{"zombieType": "MaleZombie", "noOfZombie": 4}],
    "earnedGold": 100, "earnedCash": 5, "suggestedWeapon": "Pistol", "suggestedZombie": "MaleZombie"},
   {"missionNo": 1, "levelNo": 2,
    "zombieinfo": [{"zombieType": "LadyZombie", "noOfZombie": 3}, {"zombieType": "BossZombie1", "noOfZombie": 1}],
    "earnedGold": 200, "earnedCash": 10, "suggestedWeapon": "Rifle", "suggestedZombie": "BossZombie1"}]},
 {"missionNo": 2, "lastcompleteLevel": 0, "levelObjectiveList": [
   {"missionNo": 2, "levelNo": 1, "missionType": "TIMERACE", "bgNO": 7,
    "zombieinfo": [{"zombieType": "DogZombie", "noOfZombie": 2, "zombieHealth": 80}],
    "earnedGold": 300, "earnedCash": 20, "suggestedWeapon": "FlameThrowner", "suggestedZombie": "DogZombie",
    "difficulty": 3, "appearencezombieForUi": 7}]}
]})";

TEST(MissionCatalogue, ReadsRecordsAndFillsLeftOutFieldsWithDefaults) {
  std::string error;
  const auto missions = MissionCatalogue::Parse(kValid, "fixture.json", error);
  ASSERT_TRUE(missions) << error;
  ASSERT_EQ(missions->size(), 2u);
  // Indices count from zero while the file's numbers count from one: this is mission 1, level 2,
  // which leaves out missionType, bgNO and zombieHealth.
  const MC::LevelObjective& boss = (*missions)[0].levelObjectiveList[1];
  ASSERT_EQ(boss.zombieinfo.size(), 2u);
  EXPECT_EQ(boss.zombieinfo[1].zombieType, MC::BossZombie1);
  EXPECT_EQ(boss.zombieinfo[1].zombieHealth, 100);
  EXPECT_EQ(boss.suggestedWeapon, MC::Rifle);
  EXPECT_EQ(boss.missionType, MC::PROGRESSIVE);
  EXPECT_EQ(boss.bgNO, 1) << "the environment defaults to the mission's";
  const MC::LevelObjective& dog = (*missions)[1].levelObjectiveList[0];
  EXPECT_EQ(dog.missionType, MC::TIMERACE);
  // A bgNO given in the file wins over the default, which would be 2 for this mission.
  EXPECT_EQ(dog.bgNO, 7);
  EXPECT_EQ(dog.zombieinfo[0].zombieHealth, 80);
  EXPECT_EQ(dog.earnedGold, 300);
  EXPECT_EQ(dog.earnedCash, 20);
  EXPECT_EQ(dog.suggestedZombie, MC::DogZombie);
  EXPECT_EQ(dog.appearencezombieForUi, 7);
}

TEST(MissionCatalogue, FaultsNameFilePathAndValue) {
  // The digits are the mission index and the level index: L10 is the first level of mission 2, L01
  // the second level of mission 1.
  const std::string L10 = "allmissionObjective[1].levelObjectiveList[0]";
  const std::string L01 = "allmissionObjective[0].levelObjectiveList[1]";
  // Each row swaps one piece of the valid text and gives the full message expected. Only the first
  // match is replaced, so a find string must be long enough to hit the right place: {"missionNo":
  // 2, "last picks the mission record and {"missionNo": 2, "levelNo" the level inside it. The
  // count of 1000 is allowed on its own, but with the one boss after it the sum is 1001, so the
  // fault is named at entry 1. The count 2147483647 is turned down by its own range before any sum
  // is reported.
  const struct {
    const char* find;
    const char* replace;
    std::string message;
  } cases[] = {
      {R"("DogZombie", "noOfZombie")", R"("Zombo", "noOfZombie")",
       L10 + ".zombieinfo[0].zombieType: unknown zombie kind \"Zombo\""},
      {R"("levelNo": 2)", R"("levelNo": 3)", L01 + ".levelNo: expected 2 (level 2 sits at index 1), got 3"},
      {R"({"missionNo": 2, "last)", R"({"missionNo": 3, "last)",
       "allmissionObjective[1].missionNo: expected 2 (mission 2 sits at index 1), got 3"},
      {R"({"missionNo": 2, "levelNo")", R"({"missionNo": 1, "levelNo")",
       L10 + ".missionNo: expected 2, the number of its mission, got 1"},
      {R"("noOfZombie": 3)", R"("noOfZombie": -3)", L01 + ".zombieinfo[0].noOfZombie: must lie in [0, 1000], got -3"},
      {R"([{"zombieType": "MaleZombie", "noOfZombie": 4}])", "[]",
       "allmissionObjective[0].levelObjectiveList[0].zombieinfo: a level needs at least one zombie"},
      {R"("noOfZombie": 4)", R"("noOfZombie": 0)",
       "allmissionObjective[0].levelObjectiveList[0].zombieinfo: a level needs at least one zombie"},
      {R"("noOfZombie": 3)", R"("noOfZombie": 1001)",
       L01 + ".zombieinfo[0].noOfZombie: must lie in [0, 1000], got 1001"},
      {R"("noOfZombie": 3)", R"("noOfZombie": 1000)",
       L01 + ".zombieinfo[1]: the level's zombies add up to 1001, more than the 1000 a level may have"},
      {R"("noOfZombie": 3)", R"("noOfZombie": 2147483647)",
       L01 + ".zombieinfo[0].noOfZombie: must lie in [0, 1000], got 2147483647"},
      {R"("earnedGold": 200,)", "", L01 + ": missing \"earnedGold\""},
      {R"("suggestedWeapon": "Rifle")", R"("suggestedWeapon": 1)", L01 + ".suggestedWeapon: expected a weapon name, got 1"},
      {R"("earnedCash": 20)", R"("earnedCash": 20.5)", L10 + ".earnedCash: expected a whole number, got 20.5"},
      {R"("earnedGold": 300)", R"("earnedGold": 3000000000)", L10 + ".earnedGold: number out of range, got 3000000000"},
      {R"("difficulty": 3)", R"("dificulty": 3)", L10 + ".dificulty: unknown field"},
      {R"("missionType": "TIMERACE")", R"("missionType": "Timerace")", L10 + ".missionType: unknown mission type \"Timerace\""},
  };
  for (const auto& c : cases) {
    std::string text = kValid;
    const size_t at = text.find(c.find);
    // Without this check a find string that no longer matches would leave the text valid and hide
    // the real cause of the failure.
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, std::string(c.find).size(), c.replace);
    std::string error;
    EXPECT_FALSE(MissionCatalogue::Parse(text, "data/missions.json", error));
    // The whole message must match, so a change of wording in the reader has to be made in the
    // table as well.
    EXPECT_EQ(error, "data/missions.json: " + c.message);
  }
}

TEST(MissionCatalogue, BrokenFilesAreReportedNotLoaded) {
  std::string error;
  EXPECT_FALSE(MissionCatalogue::Parse(R"({"allmissionObjective": [})", "m.json", error));
  // Only the start is compared, as the rest of the message depends on the JSON parser.
  EXPECT_EQ(error.rfind("m.json: not valid JSON: parse error at line 1", 0), 0u) << error;
  EXPECT_FALSE(MissionCatalogue::Parse(R"({"allmissionObjective": []})", "m.json", error));
  EXPECT_EQ(error, "m.json: allmissionObjective: the catalogue needs at least one mission");
  EXPECT_FALSE(MissionCatalogue::Parse(R"([1, 2])", "m.json", error));
  // The value is printed in compact form: [1, 2] in the text comes back as [1,2].
  EXPECT_EQ(error, "m.json: expected an object, got [1,2]");
  EXPECT_FALSE(MissionCatalogue::Load("/nonexistent/missions.json", error));
  EXPECT_EQ(error, "/nonexistent/missions.json: no such file");
}

TEST(DataPath, EnvironmentOverridesTheSearch) {
  const char* old = std::getenv("ASH_DATA_DIR");
  // Copied at once, because the pointer from getenv may stop being valid when setenv changes the
  // variable.
  const std::string saved = old ? old : "";
  setenv("ASH_DATA_DIR", "/opt/ashgrave-data", 1);
  EXPECT_EQ(DataPath("missions.json"), "/opt/ashgrave-data/missions.json");
  // With the variable gone, DataPath has to search, and must end in a directory called data.
  unsetenv("ASH_DATA_DIR");
  const std::string found = DataPath("missions.json");
  EXPECT_EQ(std::filesystem::path(found).parent_path().filename(), "data") << found;
  // Puts back what the process started with; if the variable was not set before, the unsetenv
  // above has already done that.
  if (old) setenv("ASH_DATA_DIR", saved.c_str(), 1);
}

// A new boss kind must be added to this list, or the checks on shipped levels will take it for an
// ordinary zombie.
bool IsBoss(MC::ZombieType z) {
  return z == MC::Boss_Zombie2 || z == MC::BossZommbie3 || z == MC::BossZombieBoss5 || z == MC::BossZombie1;
}

TEST(ShippedCatalogue, IsValidAndPlaysAsDesigned) {
  const char* source = std::getenv("ASH_SOURCE_DIR");
  // Without ASH_SOURCE_DIR the file is looked up as DataPath finds it.
  const std::string path = source ? std::string(source) + "/data/missions.json" : DataPath("missions.json");
  std::string error;
  const auto missions = MissionCatalogue::Load(path, error);
  ASSERT_TRUE(missions) << error;
  // Remote configuration rewrites the rewards of levels 1..10 of missions 1..5.
  ASSERT_GE(missions->size(), 5u);
  bool dogSeen = false;
  for (const MC::MissionTAsk& m : *missions) {
    ASSERT_GE(m.levelObjectiveList.size(), 10u) << "mission " << m.missionNo;
    for (const MC::LevelObjective& l : m.levelObjectiveList) {
      SCOPED_TRACE("mission " + std::to_string(l.missionNo) + " level " + std::to_string(l.levelNo));
      // In the shipped file a level uses the environment of its mission, although the reader
      // accepts another number.
      EXPECT_EQ(l.bgNO, m.missionNo);
      // Levels 5, 10 and so on are boss levels.
      const bool bossLevel = l.levelNo % 5 == 0;
      // A boss arrives when one kill remains: it is the single last entry of its level.
      for (size_t i = 0; i < l.zombieinfo.size(); ++i) {
        const bool last = i + 1 == l.zombieinfo.size();
        // One comparison checks both directions. In level 5 with three entries, index 2 must be a
        // boss and 0 and 1 must not; in level 4 the right side is false throughout, so a boss at
        // any place fails.
        EXPECT_EQ(IsBoss(l.zombieinfo[i].zombieType), bossLevel && last) << "entry " << i;
        if (bossLevel && last) {
          EXPECT_EQ(l.zombieinfo[i].noOfZombie, 1);
        }
        dogSeen = dogSeen || l.zombieinfo[i].zombieType == MC::DogZombie;
      }
      EXPECT_GT(l.earnedGold, l.earnedCash);
    }
    EXPECT_GT(m.levelObjectiveList.back().earnedGold, m.levelObjectiveList.front().earnedGold);
  }
  // Dogs may appear in any level, but the catalogue must use them at least once.
  EXPECT_TRUE(dogSeen);
  const MC::LevelObjective& first = (*missions)[0].levelObjectiveList[0];
  ASSERT_EQ(first.zombieinfo.size(), 1u);
  EXPECT_EQ(first.zombieinfo[0].zombieType, MC::MaleZombie);
  EXPECT_LE(first.zombieinfo[0].noOfZombie, 6);
  // Mission 5 must open with a higher reward than mission 1; index 4 exists because at least five
  // missions were asserted above.
  EXPECT_GT((*missions)[4].levelObjectiveList[0].earnedGold, first.earnedGold);
}

}  // namespace
