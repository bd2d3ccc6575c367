// Every data file's reader, fed what a broken or hostile file may hold: each read ends in a
// message naming the file, the JSON path and the value, never in a crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/content/ZombieKinds.h"
#include "game/economy/GunScriptableTables.h"
#include "game/social/GameLinks.h"
#include "game/state/DataFile.h"
#include "game/state/MissionCatalogue.h"
#include "game/tutorial/TutorialTexts.h"

namespace {

using Reader = std::function<bool(const std::string& text, std::string& error)>;

// Runs the five data file readers through the same broken documents by wrapping each Parse in one
// common signature that keeps only success and the message. Each table row also brings a document
// made for its reader, with a number too large for a double and the path where it sits. The tests
// then go through the table with oversized numbers, extreme nesting and broken syntax, and check
// separately how long values are shortened in messages. A reader added to the table is covered by
// the loops without further code.
struct Loader {
  const char* name;
  Reader read;
  const char* outOfRange;  // a document with 1e309 in it
  const char* path;        // where that number sits
};

// Several of the numbers sit behind valid content: the weapons document has a good record first,
// so its path must say [1], and the tutorial one is inside a nested list. The largest double is
// about 1.8e308, so 1e309 does not fit.
const Loader kLoaders[] = {
    {"missions", [](const std::string& t, std::string& e) { return bool(MissionCatalogue::Parse(t, "f.json", e)); },
     R"({"allmissionObjective": [{"missionNo": 1e309}]})", "allmissionObjective[0].missionNo"},
    {"weapons", [](const std::string& t, std::string& e) { return bool(GunScriptableTables::Parse(t, "f.json", e)); },
     R"({"pistolUpdates": [{"name": "a", "Damage": 0.5}, {"Damage": 1e309}]})", "pistolUpdates[1].Damage"},
    {"tutorial", [](const std::string& t, std::string& e) { return bool(TutorialTexts::Parse(t, "f.json", e)); },
     R"({"TutorialString": ["a", [1, -1e309]]})", "TutorialString[1][1]"},
    {"links", [](const std::string& t, std::string& e) { return bool(GameLinks::Parse(t, "f.json", e)); },
     R"({"storePage": 1E+400})", "storePage"},
    {"zombies", [](const std::string& t, std::string& e) { return bool(ZombieKinds::Parse(t, "f.json", e)); },
     R"({"kinds": {"MaleZombie": {"health": 1e309}}})", "kinds.MaleZombie.health"},
};

TEST(DataFiles, NumbersBeyondADoubleAreRefusedWhereTheySit) {
  for (const Loader& l : kLoaders) {
    std::string error;
    EXPECT_FALSE(l.read(l.outOfRange, error)) << l.name;
    // The message must quote the number as the file spells it. "-1e309" is looked for before
    // falling back to "1e309", because the longer token contains the shorter one.
    const std::string token = std::string(l.outOfRange).find("1E+400") != std::string::npos ? "1E+400"
                              : std::string(l.outOfRange).find("-1e309") != std::string::npos ? "-1e309"
                                                                                                : "1e309";
    EXPECT_EQ(error, "f.json: " + std::string(l.path) + ": number out of range, got " + token) << l.name;
  }
}

TEST(DataFiles, DeepNestingIsRefusedWithoutRecursingThroughIt) {
  // Deeper than any stack would survive if the parser or the message recursed through it.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  // The same depth under a named field, so that the limit is also met below an object.
  const std::string fieldDeep = R"({"storePage": )" + deep + "}";
  std::string at64;
  // The path expected in the message: one "[0]" for each level allowed. The text below says 64, so
  // a change of kMaxDepth has to be made there too.
  for (size_t i = 0; i < datafile::kMaxDepth; ++i) at64 += "[0]";
  for (const Loader& l : kLoaders) {
    std::string error;
    EXPECT_FALSE(l.read(deep, error)) << l.name;
    EXPECT_EQ(error, "f.json: " + at64 + ": nested deeper than 64 levels") << l.name;
    EXPECT_FALSE(l.read(fieldDeep, error)) << l.name;
    // Only the phrase is looked for here, as the path differs from the plain list's.
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << l.name << ": " << error;
  }
  // Nesting up to the limit is read (and then refused for what it is).
  std::string error;
  // The outer object is one level and the 63 lists make 64, exactly the limit.
  EXPECT_FALSE(TutorialTexts::Parse(R"({"TutorialString": )" + std::string(63, '[') + std::string(63, ']') + "}",
                                    "f.json", error));
  EXPECT_EQ(error.find("nested"), std::string::npos) << error;
}

TEST(DataFiles, ShownValuesAreCut) {
  std::string big = R"({"allmissionObjective": {"a": [)";
  for (int i = 0; i < 100000; ++i) big += std::to_string(i) + ",";
  big += R"("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"]}})";
  std::string error;
  EXPECT_FALSE(MissionCatalogue::Parse(big, "f.json", error));
  EXPECT_EQ(error.rfind("f.json: allmissionObjective: expected a list, got {\"a\":[0,1,2,", 0), 0u) << error;
  // The fixed part up to "got " takes 50 characters and the shown value at most 60, so 110 fits
  // within the 120 allowed, although the value itself runs to hundreds of kilobytes.
  EXPECT_LE(error.size(), 60u + 60u) << error;
  EXPECT_EQ(error.substr(error.size() - 3), "...");

  const std::string longKey = R"({"TutorialString": {")" + std::string(5000, 'x') + R"(": 5}})";
  EXPECT_FALSE(TutorialTexts::Parse(longKey, "f.json", error));
  // The opening brace and quote, 55 letters and three dots add up to the 60 bytes a shown value
  // may have.
  EXPECT_EQ(error, "f.json: TutorialString: expected a list of texts, got {\"" + std::string(55, 'x') + "...");
  // A cut never splits a character.
  EXPECT_EQ(datafile::Shown(nlohmann::json(std::string(100, 'x') + "\u00e9")).size(), 60u);
  // The quote and 56 letters make 57 bytes, and the dots fill the 60. The two-byte character that
  // follows is dropped whole.
  EXPECT_EQ(datafile::Shown(nlohmann::json(std::string(56, 'x') + "\u00e9\u00e9")), "\"" + std::string(56, 'x') + "...");
}

TEST(DataFiles, SyntaxErrorsAndOtherTypesAreMessagesToo) {
  // In order: nothing at all, an unclosed object, a trailing comma, a byte that is not UTF-8, a
  // cut-off word, text after a complete document, an exponent without digits, a lone minus and
  // half a surrogate pair.
  const char* texts[] = {"", "{", "[1,]", "\"\xff\"", "nul", "{\"a\":1}{", "1e", "-", "\"\\ud800\""};
  for (const Loader& l : kLoaders)
    for (const char* t : texts) {
      std::string error;
      EXPECT_FALSE(l.read(t, error)) << l.name << " " << t;
      // rfind with position 0 tests the prefix only; the parser's own wording after it is left
      // open.
      EXPECT_EQ(error.rfind("f.json: not valid JSON: ", 0), 0u) << l.name << " " << t << ": " << error;
    }
}

}  // namespace
