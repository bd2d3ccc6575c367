// The ink-box check the screen tests lean on: a caption whose value starts inside it collides,
// texts side by side do not, a masked-out text has no ink, and a long label reports overflow.
#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/layout_check.h"

namespace ash {
namespace {

struct LayoutCheck : ::testing::Test {
  VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<World> world = std::make_unique<World>(clock);
  GameObject* canvas = nullptr;
  void SetUp() override {
    Canvas::screenSize = {1280, 720};
    if (!FontLibrary::Instance().LoadDefaults()) GTEST_SKIP() << "no DejaVu fonts on this machine";
    canvas = &world->CreateObject("Panel");
    canvas->AddComponent<Canvas>();
    auto* rt = canvas->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
  }
  GameObject& Label(const std::string& name, Rect r, const std::string& s, GameObject* parent = nullptr) {
    GameObject& o = world->CreateObject(name, &(parent ? parent : canvas)->transform());
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {r.x, -r.y};
    rt->sizeDelta = {r.width, r.height};
    Text* t = o.AddComponent<Text>();
    t->text = s;
    t->fontSize = 28;
    t->color = Color::white();
    return o;
  }
};

TEST_F(LayoutCheck, CaptionOverValueCollidesSideBySideDoesNot) {
  GameObject& gold = Label("Gold", {100, 100, 200, 40}, "GOLD");
  Label("Value", {160, 100, 120, 40}, "100");  // starts inside the caption's ink
  auto hits = ui_check::TextCollisions(*world);
  ASSERT_EQ(hits.size(), 1u) << ui_check::Describe(hits);
  EXPECT_EQ(hits[0].a.path, "Panel/Gold");
  EXPECT_EQ(hits[0].b.path, "Panel/Value");
  EXPECT_NE(ui_check::Describe(hits).find("\"GOLD\""), std::string::npos);

  gold.GetComponent<RectTransform>()->sizeDelta = {90, 40};
  world->Find("Value")->GetComponent<RectTransform>()->anchoredPosition = {200, -100};
  EXPECT_TRUE(ui_check::TextCollisions(*world).empty()) << ui_check::Describe(ui_check::TextCollisions(*world));
}

TEST_F(LayoutCheck, HiddenMaskedAndOverflowingTexts) {
  GameObject& a = Label("A", {100, 100, 300, 40}, "OVERLAP");
  GameObject& b = Label("B", {100, 100, 300, 40}, "OVERLAP");
  b.GetComponent<Text>()->color.a = 0;  // invisible: no ink
  EXPECT_TRUE(ui_check::TextCollisions(*world).empty());
  b.GetComponent<Text>()->color.a = 1;
  b.SetActive(false);
  EXPECT_TRUE(ui_check::TextCollisions(*world).empty());

  // A mask far from the text leaves it no ink.
  GameObject& window = Label("Window", {600, 400, 50, 50}, "");
  window.AddComponent<RectMask>();
  GameObject& masked = Label("Masked", {200, 0, 300, 40}, "OVERLAP", &window);
  auto texts = ui_check::DrawnTexts(*world);
  ASSERT_EQ(texts.size(), 1u);  // A only
  masked.GetComponent<RectTransform>()->anchoredPosition = {10, -5};
  texts = ui_check::DrawnTexts(*world);
  ASSERT_EQ(texts.size(), 2u);  // the part inside the window shows
  EXPECT_LE(texts[1].ink.width, 50.0f);

  a.GetComponent<Text>()->text = "A LABEL MUCH LONGER THAN ITS BOX CAN HOLD ON ONE LINE";
  a.GetComponent<RectTransform>()->sizeDelta = {60, 30};
  texts = ui_check::DrawnTexts(*world);
  ASSERT_FALSE(texts.empty());
  EXPECT_TRUE(texts[0].overflows) << ui_check::Describe(texts[0]);
}

}  // namespace
}  // namespace ash
