// links.json: the shipped file loads, missing fields keep the defaults, and every fault names the
// file and the field.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/social/GameLinks.h"

namespace {

// Checks how GameLinks reads its settings from a file and from text, and what it reports for bad
// input. Load and Parse both hand back an empty optional on failure and put the message in the
// caller's error string. The first test needs ASH_SOURCE_DIR to name a directory that holds
// data/links.json.
TEST(GameLinks, TheShippedFileLoadsAndMissingFieldsKeepTheDefaults) {
  const char* src = std::getenv("ASH_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  std::string error;
  const std::optional<GameLinks> shipped = GameLinks::Load(std::string(src) + "/data/links.json", error);
  ASSERT_TRUE(shipped) << error;
  // With a start position of 0, rfind can match only at the very front, so this is a starts-with
  // check.
  EXPECT_EQ(shipped->storePage.rfind("https://", 0), 0u);

  const auto partial = GameLinks::Parse(R"({"storePage": "https://store.example.org/a?id=1"})", "links.json", error);
  ASSERT_TRUE(partial) << error;
  EXPECT_EQ(partial->storePage, "https://store.example.org/a?id=1");
  EXPECT_EQ(partial->feedbackEmail, GameLinks::Defaults().feedbackEmail);
}

TEST(GameLinks, FaultsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[]", "links.json: expected an object"},
      {"{", "links.json: not valid JSON"},
      {R"({"storepage": "https://a"})", "links.json: storepage: unknown field"},
      {R"({"storePage": 5})", "links.json: storePage: expected a text, got 5"},
      {R"({"moreGames": "ftp://a"})", "links.json: moreGames: expected an http or https address"},
      {R"({"otherAppLink": "https://a b"})", "links.json: otherAppLink: spaces or control characters"},
      {R"({"feedbackEmail": "team@example.org?cc=x"})", "links.json: feedbackEmail: expected a plain e-mail"},
      {R"({"feedbackEmail": "example.org"})", "links.json: feedbackEmail: expected a plain e-mail"},
      {R"({"otherAppText": "ring\u0007"})", "links.json: otherAppText: control characters"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(GameLinks::Parse(c.text, "links.json", error)) << c.text;
    // Only the front of the message is compared, so a fault may add detail after it, such as the
    // parser's own words for "{".
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
  }
  std::string error;
  EXPECT_FALSE(GameLinks::Load("/nonexistent/links.json", error));
  // A missing file is reported under the full path passed to Load.
  EXPECT_EQ(error, "/nonexistent/links.json: no such file");
}

}  // namespace
