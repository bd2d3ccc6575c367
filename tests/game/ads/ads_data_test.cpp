// The ads data file: the shipped file reads, and each kind of fault names file, path and value.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/ads/AdsData.h"

namespace {

std::string ShippedPath() {
  const char* src = std::getenv("ASH_SOURCE_DIR");
  return std::string(src ? src : ".") + "/data/ads.json";
}

TEST(AdsData, ShippedFileReadsWithPromotionsForEveryPlacement) {
  std::string error;
  auto s = LoadAdsData(ShippedPath(), error);
  // An assertion rather than an expectation, because s is dereferenced below and an empty result
  // has to end the test here.
  ASSERT_TRUE(s) << error;
  EXPECT_FALSE(s->units.banner.empty());
  EXPECT_FALSE(s->units.videoGame.empty());
  // One flag per action, in the order online, weapon, shop. The |= keeps a flag set once a
  // promotion matched, so one promotion of each kind is enough and their order in the file does
  // not matter.
  bool actions[3] = {};
  for (const auto& p : s->promotions) {
    actions[0] |= p.action == "online";
    actions[1] |= p.action == "weapon";
    actions[2] |= p.action == "shop";
  }
  EXPECT_TRUE(actions[0] && actions[1] && actions[2]);
  // A skip delay longer than the video would mean the button never appears.
  EXPECT_LE(s->skipAfterSeconds, s->videoSeconds);
}

TEST(AdsData, FaultsNameThePathAndTheValue) {
  // Both fragments are valid by themselves, so a case built from them holds just the one fault it
  // adds. Neither carries the outer braces of the document.
  const std::string units = R"("units": {"banner": "b", "interstitial": "i", "rewarded": "r", "videoNetworkGame": "g"})";
  const std::string promo = R"({"id": "a", "action": "shop", "title": "T", "text": "x", "color": [0.1, 0.2, 0.3]})";
  // List positions in the messages count from zero: the colour [0, 2, 0] is faulted at color[1],
  // and of two promotions with the id "a" the second is blamed, as promotions[1].
  struct Case {
    std::string text;
    std::string expected;  // part of the message
  } cases[] = {
      {"{", "ads.json: not valid JSON"},
      {"{" + units + R"(, "promotions": []})", "promotions: expected a list of promotions"},
      {R"({"units": {"banner": "b"}, "promotions": [)" + promo + "]}", "units: missing \"interstitial\""},
      {"{" + units + R"(, "timing": {"videoSeconds": -1}, "promotions": [)" + promo + "]}",
       "timing.videoSeconds: must lie in [1.0, 60.0], got -1"},
      {"{" + units + R"(, "timing": {"closeButtonAfterSeconds": "3"}, "promotions": [)" + promo + "]}",
       "timing.closeButtonAfterSeconds: expected a number of seconds, got \"3\""},
      {"{" + units + R"(, "promotions": [{"id": "a", "action": "casino", "title": "T", "text": "x", "color": [0, 0, 0]}]})",
       "promotions[0].action: expected \"online\", \"weapon\" or \"shop\", got \"casino\""},
      {"{" + units + R"(, "promotions": [{"id": "a", "action": "shop", "title": "T", "text": "x", "color": [0, 2, 0]}]})",
       "promotions[0].color[1]: expected a number in [0, 1], got 2"},
      {"{" + units + R"(, "promotions": [)" + promo + "," + promo + "]}", "promotions[1].id: used twice"},
      {"{" + units + R"(, "promotions": [)" + promo + R"(], "extra": 1})", "extra: unknown field"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseAdsData(c.text, "ads.json", error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
  }
  std::string error;
  // Here the message has to carry the full path that was passed in, while ParseAdsData reports the
  // name given as its second argument.
  EXPECT_FALSE(LoadAdsData("/no/such/ads.json", error));
  EXPECT_NE(error.find("/no/such/ads.json: no such file"), std::string::npos) << error;
}

}  // namespace
