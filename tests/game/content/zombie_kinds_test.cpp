// data/zombies.json: the shipped file is read whole, and a bad one is refused with file, JSON
// path and value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/content/ZombieKinds.h"

using MC = MissionController;

namespace {

// Loads the shipped zombie table and spot-checks its values, then feeds the parser documents that
// each hold one fault and compares the message. The faulty documents mostly come from a helper
// that fills in a good record for each kind but one, so the fault under test is the only thing to
// report. Paths start at ASH_SOURCE_DIR, or at the working directory when it is not set.
std::string SourcePath(const std::string& rel) {
  const char* root = std::getenv("ASH_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + rel;
}

TEST(ZombieKinds, TheShippedFileNamesEveryKind) {
  std::string error;
  auto table = ZombieKinds::Load(SourcePath("data/zombies.json"), error);
  ASSERT_TRUE(table) << error;
  EXPECT_FLOAT_EQ((*table)[MC::MaleZombie].health, 100);
  EXPECT_FLOAT_EQ((*table)[MC::DogZombie].speed, 5);
  EXPECT_FLOAT_EQ((*table)[MC::BossZommbie3].size, 2.2f);
  EXPECT_FLOAT_EQ((*table)[MC::Boss_Zombie2].deathDelayMax, 2.8f);
  // The table is indexed by kind number. A health above zero shows that the entry was filled in,
  // as the parser refuses 0.
  for (int k = 0; k < MC::kZombieTypeCount; ++k) EXPECT_GT((*table)[size_t(k)].health, 0) << k;
}

// One kind's record with one field replaced; the other nine kinds copied from a good record.
std::string FileWith(const std::string& kind, const std::string& record) {
  const std::string good =
      R"({"health": 100, "size": 1, "speed": 1.5, "acceleration": 1, "stoppingDistance": 1.6, "deathDelay": [1.4, 1.8]})";
  std::string text = R"({"kinds": {)";
  // Goes through the kinds by number, so no name is missing or doubled. A `kind` that matches no
  // name would give a fully valid file.
  for (int k = 0; k < MC::kZombieTypeCount; ++k) {
    const std::string name(MC::ZombieTypeName(k));
    if (k) text += ", ";
    text += "\"" + name + "\": " + (name == kind ? record : good);
  }
  return text + "}}";
}

TEST(ZombieKinds, FaultsNameFilePathAndValue) {
  struct Case {
    std::string text, message;
  };
  // The faults cover a bound that is itself excluded (health 0), a wrong type, a pair in the wrong
  // order though each number is fine alone ([2, 1]), an extra field, a missing kind and an unknown
  // one.
  const Case cases[] = {
      {FileWith("DogZombie", R"({"health": 0, "size": 1, "speed": 1, "acceleration": 1, "stoppingDistance": 1, "deathDelay": [0, 0]})"),
       "z.json: kinds.DogZombie.health: expected a number in (0.0, 100000.0], got 0"},
      {FileWith("LadyZombie", R"({"health": 1, "size": 1, "speed": "fast", "acceleration": 1, "stoppingDistance": 1, "deathDelay": [0, 0]})"),
       "z.json: kinds.LadyZombie.speed: expected a number, got \"fast\""},
      {FileWith("BossZombie1", R"({"health": 1, "size": 1, "speed": 1, "acceleration": 1, "stoppingDistance": 1, "deathDelay": [2, 1]})"),
       "z.json: kinds.BossZombie1.deathDelay: min above max, got [2,1]"},
      {FileWith("MaleZombie", R"({"health": 1, "size": 1, "speed": 1, "acceleration": 1, "stoppingDistance": 1, "deathDelay": [0, 0], "armour": 3})"),
       "z.json: kinds.MaleZombie.armour: unknown field"},
      {R"({"kinds": {"MaleZombie": {"health": 1, "size": 1, "speed": 1, "acceleration": 1, "stoppingDistance": 1, "deathDelay": [0, 0]}}})",
       "z.json: kinds: missing \"LadyZombie\""},
      {R"({"kinds": {"Vampire": {}}})", "z.json: kinds.Vampire: not a zombie kind"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ZombieKinds::Parse(c.text, "z.json", error));
    // Only the start is compared, so a message may go on after the expected text.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
  }
}

}  // namespace
