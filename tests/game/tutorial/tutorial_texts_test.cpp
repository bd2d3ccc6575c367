// data/tutorial.json: the texts the steps show, checked where they enter.
#include <gtest/gtest.h>

#include "game/state/DataPath.h"
#include "game/tutorial/TutorialTexts.h"

namespace {

// Builds ["t0","t1",...,"t9"]. The comma is left out only before the first entry, so the text at
// index n reads "t" followed by n, which the accepted case below relies on for index 9.
std::string TenTexts() {
  std::string s = "[";
  for (int i = 0; i < 10; ++i) s += std::string(i ? "," : "") + "\"t" + std::to_string(i) + "\"";
  return s + "]";
}

TEST(TutorialTexts, TheShippedFileHoldsTheTenTexts) {
  std::string error;
  auto texts = TutorialTexts::Load(DataPath("tutorial.json"), error);
  ASSERT_TRUE(texts) << error;
  EXPECT_GE(texts->size(), TutorialTexts::kCount);
}

TEST(TutorialTexts, FaultsNameThePlaceAndTheValue) {
  struct Case {
    std::string text;
    std::string message;  // empty: accepted
  };
  // Both bad-entry cases still hold ten entries, so the count check cannot be what refuses them.
  const Case cases[] = {
      {"{\"TutorialString\":" + TenTexts() + "}", ""},
      {"{\"TutorialString\":[\"a\",\"b\"]}", "t.json: TutorialString: the tutorial shows 10 texts, got 2"},
      {"{\"TutorialString\":\"a\"}", "t.json: TutorialString: expected a list of texts, got \"a\""},
      {"{\"TutorialString\":[1,\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\"]}",
       "t.json: TutorialString[0]: expected a text, got 1"},
      {"{\"TutorialString\":[\"a\",\"\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\"]}",
       "t.json: TutorialString[1]: expected a non-empty text, got \"\""},
      {"{\"TutorialStrings\":" + TenTexts() + "}", "t.json: TutorialStrings: unknown field"},
      {"{\"TutorialString\":[", "t.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto texts = TutorialTexts::Parse(c.text, "t.json", error);
    if (c.message.empty()) {
      // A failed ASSERT leaves the whole test, which keeps the dereference below from touching an
      // empty result but also skips the remaining cases.
      ASSERT_TRUE(texts) << error;
      EXPECT_EQ((*texts)[9], "t9");
    } else {
      EXPECT_FALSE(texts);
      // rfind from position 0 can match only at the start, so the error must begin with the
      // message and may carry more detail after it.
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
  }
}

}  // namespace
