// The shipped weapon level file and the checks that reject broken ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "game/economy/GunScriptableTables.h"

namespace {

// Checks the shipped weapon levels and the messages given for broken ones. SourcePath finds a file
// below ASH_SOURCE_DIR, or below the working directory when that is not set, and Load reads it.
// The broken cases go to Parse as text put together by Entry and File, which supply valid content
// around the one thing a case spoils. On failure both calls return an empty result and describe
// the cause in error.
std::string SourcePath(const std::string& rel) {
  const char* root = std::getenv("ASH_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + rel;
}

TEST(WeaponTables, ShippedFileIsValidWithDistinctRisingLevels) {
  std::string error;
  auto lists = GunScriptableTables::Load(SourcePath("data/weapons.json"), error);
  ASSERT_TRUE(lists) << error;
  for (size_t w = 0; w < lists->size(); ++w) {
    const auto& list = (*lists)[w];
    // A demand on the shipped data alone: the parser's own message asks for just one level.
    ASSERT_GE(list.size(), 2u) << w;
    for (size_t i = 1; i < list.size(); ++i) {
      const GunScriptable &a = list[i - 1], &b = list[i];
      EXPECT_GE(b.Damage, a.Damage) << w << ":" << i;
      EXPECT_GE(b.recoil, a.recoil) << w << ":" << i;
      EXPECT_GE(b.capacity, a.capacity) << w << ":" << i;
      EXPECT_GE(b.FireRate, a.FireRate) << w << ":" << i;
      EXPECT_GE(b.star, a.star) << w << ":" << i;
      // Entry 0 is the weapon before any upgrade, so its gold is not an upgrade price. The first
      // pair compared is level 2 against level 1.
      if (i >= 2) {
        EXPECT_GT(b.gold, a.gold) << "upgrades cost more each level " << w << ":" << i;
      }
    }
    // No two weapons share their starting bars.
    for (size_t v = 0; v < w; ++v) {
      const GunScriptable &a = list[0], &b = (*lists)[v][0];
      EXPECT_FALSE(a.Damage == b.Damage && a.recoil == b.recoil && a.capacity == b.capacity &&
                   a.FireRate == b.FireRate)
          << w << " vs " << v;
    }
  }
}

// The extra text lands before the closing brace, so it must begin with its own comma, as in
// ,"speed":3.
std::string Entry(int version, const std::string& extra = "") {
  return R"({"name":"x","Damage":0.5,"recoil":0.5,"capacity":0.5,"FireRate":0.5,"gold":10,"cash":1,"updateversion":)" +
         std::to_string(version) + R"(,"star":1)" + extra + "}";
}
// Takes the first list as a complete JSON array, brackets included, and gives the other four
// weapons one valid level each.
std::string File(const std::string& firstList) {
  std::string s = R"({"pistolUpdates":)" + firstList;
  for (const char* k : {"rifleUpdates", "shotGunUpdates", "rocketLauncherUpdates", "flamethrownerUpdates"})
    s += std::string(",\"") + k + "\":[" + Entry(0) + "]";
  return s + "}";
}

// Each message must name the file, and for a bad value also the list, index and field. The case
// cut to 10 characters yields {"pistolUp}, a string that never closes, so it fails as JSON before
// any field is looked at.
TEST(WeaponTables, BrokenFilesNameTheFieldAndTheValue) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {"{", "w.json: not valid JSON"},
      {R"({"pistolUpdates":[]})", "w.json: pistolUpdates: a weapon needs at least one level"},
      {File("[" + Entry(0) + "]").substr(0, 10) + "}", "w.json: not valid JSON"},
      {R"({"pistolUpdates":[)" + Entry(0) + "]}", "w.json: missing \"rifleUpdates\""},
      {File("[" + Entry(0) + "," + Entry(2) + "]"),
       "w.json: pistolUpdates[1].updateversion: expected 1, the entry's index, got 2"},
      {File("[" + Entry(0, R"(,"speed":3)") + "]"), "w.json: pistolUpdates[0].speed: unknown field"},
      {File(R"([{"name":"x","Damage":1.5,"recoil":0.5,"capacity":0.5,"FireRate":0.5,"gold":1,"cash":1,"updateversion":0,"star":1}])"),
       "w.json: pistolUpdates[0].Damage: a bar must lie in [0, 1], got 1.5"},
      {File(R"([{"name":"x","Damage":0.5,"recoil":0.5,"capacity":0.5,"FireRate":0.5,"gold":-1,"cash":1,"updateversion":0,"star":1}])"),
       "w.json: pistolUpdates[0].gold: must be at least 0, got -1"},
      {File(R"([{"name":"x","Damage":0.5,"recoil":0.5,"capacity":0.5,"FireRate":0.5,"gold":1,"cash":1,"updateversion":0,"star":9}])"),
       "w.json: pistolUpdates[0].star: must lie in [0, 5], got 9"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(GunScriptableTables::Parse(c.text, "w.json", error)) << c.text;
    // rfind with position 0 matches only at the start, so it acts as a prefix test and the parser
    // may add detail after the expected text.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
  }
  std::string error;
  EXPECT_FALSE(GunScriptableTables::Load(SourcePath("data/no-such-weapons.json"), error));
  EXPECT_NE(error.find("no such file"), std::string::npos);
}

}  // namespace
