// Fonts: measuring, line breaking and alignment with the DejaVu faces, and a missing font file.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "engine/ui/font.h"

namespace ash {
namespace {

struct FontFixture : ::testing::Test {
  FontLibrary& fonts = FontLibrary::Instance();
  void SetUp() override {
    fonts.ResetForTests();
    ASSERT_TRUE(fonts.LoadDefaults()) << "DejaVu fonts are installed with fonts-dejavu-core";
  }
  void TearDown() override { fonts.ResetForTests(); }
  // Lines of a layout: distinct glyph tops (rounded).
  static int LineCount(const std::vector<GlyphQuad>& q, float lineHeight) {
    if (q.empty()) return 0;
    float minY = 1e9f, maxY = -1e9f;
    for (auto& g : q) minY = std::min(minY, g.y1), maxY = std::max(maxY, g.y1);
    return int(std::lround((maxY - minY) / lineHeight)) + 1;
  }
};

TEST_F(FontFixture, MeasuresTextAndSetsTheInterfaceMeasure) {
  Text t;
  t.text = "Ashgrave";
  t.fontSize = 40;
  const float w = t.preferredWidth();
  EXPECT_GT(w, 100.0f);
  EXPECT_LT(w, 300.0f);
  t.fontSize = 20;
  EXPECT_NEAR(t.preferredWidth(), w / 2, 1.0f);  // scales with the size
  t.text = "Ashgrave\nA";                         // the widest line counts
  EXPECT_NEAR(t.preferredWidth(), w / 2, 1.0f);
}

TEST_F(FontFixture, WrapsAtSpacesAndAlignsInsideTheRectangle) {
  const float lh = fonts.face(false)->LineHeight(20);
  std::vector<GlyphQuad> q;
  TextLayoutParams p;
  p.text = "the dead come down from trains";
  p.pixelSize = 20;
  p.rect = {0, 0, 120, 200};
  fonts.Layout(p, q);
  EXPECT_GE(LineCount(q, lh), 3);
  for (auto& g : q) EXPECT_LE(g.x1, 121.0f);

  q.clear();
  p.wrap = false;
  fonts.Layout(p, q);
  EXPECT_EQ(LineCount(q, lh), 1);

  // Centred both ways: the glyphs' box sits around the rectangle's centre.
  q.clear();
  p.text = "Hi";
  p.rect = {100, 100, 400, 200};
  p.alignment = TextAnchor::MiddleCenter;
  fonts.Layout(p, q);
  ASSERT_FALSE(q.empty());
  const float cx = (q.front().x0 + q.back().x1) / 2;
  EXPECT_NEAR(cx, 300, 3);
  EXPECT_NEAR((q.front().y0 + q.front().y1) / 2, 200, 8);
  // Lower right: the last glyph ends at the right edge.
  q.clear();
  p.alignment = TextAnchor::LowerRight;
  fonts.Layout(p, q);
  EXPECT_NEAR(q.back().x1, 500, 3);
  EXPECT_GT(q.back().y1, 280);
}

TEST_F(FontFixture, BadUtf8AndUnknownGlyphsDoNotBreakTheLayout) {
  std::vector<GlyphQuad> q;
  TextLayoutParams p;
  p.text = std::string_view("ok \xff\xfe \xe2\x82 end", 12);
  p.pixelSize = 16;
  p.rect = {0, 0, 500, 50};
  fonts.Layout(p, q);
  EXPECT_GE(q.size(), 5u);
  size_t i = 0;
  EXPECT_EQ(NextCodepoint("\xe2\x82\xac", i), 0x20ACu);  // euro sign
  i = 0;
  EXPECT_EQ(NextCodepoint("\xe2\x28", i), 0xFFFDu);
}

TEST(FontMissing, NamesTheFileAndTheGameGoesOnWithoutText) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  auto logger = std::make_shared<spdlog::logger>("capture", sink);
  auto previous = spdlog::default_logger();
  spdlog::set_default_logger(logger);
  FontLibrary& fonts = FontLibrary::Instance();
  fonts.ResetForTests();
  EXPECT_FALSE(fonts.LoadDefaults("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf"));
  spdlog::set_default_logger(previous);
  std::string all;
  for (auto& line : sink->last_formatted()) all += line;
  EXPECT_NE(all.find("/nonexistent/Regular.ttf"), std::string::npos) << all;
  EXPECT_NE(all.find("/nonexistent/Bold.ttf"), std::string::npos) << all;
  EXPECT_FALSE(fonts.hasFont());
  std::vector<GlyphQuad> q;
  TextLayoutParams p;
  p.text = "nothing";
  fonts.Layout(p, q);  // no face: nothing drawn, nothing crashes
  EXPECT_TRUE(q.empty());
  Text t;
  t.text = "abc";
  EXPECT_GT(t.preferredWidth(), 0);  // the estimate stands in
  fonts.ResetForTests();
}

}  // namespace
}  // namespace ash
