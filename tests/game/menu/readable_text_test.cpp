// Records the controllers write ("MISSION :1", "500Gold", page names) shown the way a player
// reads them, following the record as it changes.
#include <gtest/gtest.h>

#include "game/menu/ReadableText.h"
#include "tests/game/sim_world.h"

namespace {

// A space goes in where digits and letters touch, and letters become capitals, so "x4" reads "X
// 4". In "DL-44" the hyphen already parts them and nothing changes.
TEST(ReadableText, SpacesLettersFromNumbersAndDropsTheColon) {
  const std::pair<const char*, const char*> cases[] = {
      {"MISSION :1", "MISSION 1"}, {"LEVEL :10", "LEVEL 10"}, {"500Gold", "500 GOLD"}, {"300Cash", "300 CASH"},
      {"x4", "X 4"},               {"EQUIPPED", "EQUIPPED"},  {"DL-44", "DL-44"},     {"", ""}};
  for (const auto& [record, shown] : cases) EXPECT_EQ(ReadableText::Readable(record), shown) << record;
}

// A record found in the names list is replaced whole; others, such as "MISSION :3", go through the
// general rule. The shown text is refreshed when a frame runs, so each change is followed by one
// before the check.
TEST(ReadableText, FollowsItsRecordWithNamedTitles) {
  ash::test::SimWorld sim;
  ash::World& w = sim.w();
  auto* record = w.CreateObject("Heading").AddComponent<ash::Text>();
  record->text = "HOME";
  ash::GameObject& shownObj = w.CreateObject("HeadingShown");
  auto* shown = shownObj.AddComponent<ash::Text>();
  auto* readable = shownObj.AddComponent<ReadableText>();
  readable->source = record->self<ash::Text>();
  readable->names = {{"MISSIONOBJECTIVE", "MISSION OBJECTIVE"}};
  w.Frame();
  EXPECT_EQ(shown->text, "HOME");
  record->text = "MISSIONOBJECTIVE";
  w.Frame();
  EXPECT_EQ(shown->text, "MISSION OBJECTIVE");
  EXPECT_EQ(record->text, "MISSIONOBJECTIVE") << "the record itself stays as written";
  record->text = "MISSION :3";
  w.Frame();
  EXPECT_EQ(shown->text, "MISSION 3");
}

}  // namespace
