// The interface walk, pointer handling, fill geometry, animator and immediate-mode windows, all
// headless: pointer events go straight to the InterfaceSystem (screen points, bottom-left origin).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/animator.h"
#include "engine/ui/interface.h"

namespace ash {
namespace {

// Checks layout, draw lists and pointer handling of the interface by building small canvases in a
// fresh world and calling the InterfaceSystem directly. MakeCanvas, Node and MakeButton build the
// tree; PointerDown, PointerMove and PointerUp feed presses in, Collect lists what is drawn and
// InterfaceGeometry turns an item into triangles. Node rectangles are given from the top left with
// y down, pointer points from the bottom left, and At converts between them. Canvas::screenSize is
// static and one test changes it, so it is set before each test and restored after the world is
// gone.
struct UiFixture : ::testing::Test {
  VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<World> world = std::make_unique<World>(clock);
  void SetUp() override { Canvas::screenSize = {1280, 720}; }
  void TearDown() override {
    world.reset();
    Canvas::screenSize = {1280, 720};
  }

  GameObject& MakeCanvas(const std::string& name, int order) {
    GameObject& o = world->CreateObject(name);
    o.AddComponent<Canvas>()->sortingOrder = order;
    // Anchors on opposite corners with no extra size make the rectangle fill the screen, so
    // children are placed against the screen's edges.
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return o;
  }
  // A rectangle by its top-left corner and size in canvas pixels (top-left origin).
  GameObject& Node(GameObject& parent, const std::string& name, Rect r) {
    GameObject& o = world->CreateObject(name, &parent.transform());
    auto* rt = o.AddComponent<RectTransform>();
    // Anchor and pivot both sit in the top-left corner and y grows upwards here, so r.y is
    // negated: {100, 100, 200, 100} gets the anchored position (100, -100).
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {r.x, -r.y};
    rt->sizeDelta = {r.width, r.height};
    return o;
  }
  Button& MakeButton(GameObject& parent, const std::string& name, Rect r, int* clicks) {
    GameObject& o = Node(parent, name, r);
    o.AddComponent<Image>();
    auto* b = o.AddComponent<Button>();
    b->onClick.Add(this, [clicks] { ++*clicks; });
    return *b;
  }
  InterfaceSystem& ui() { return InterfaceSystem::Of(*world); }
  // Screen point (bottom-left origin) of a canvas point (top-left origin) at 1280x720.
  static glm::vec2 At(float x, float y) { return {x, 720 - y}; }
};

TEST_F(UiFixture, CanvasScalesWithTheScreenAndKeepsAnchorsOnEdges) {
  // The expected scales are the square root of the width and height ratios to 1280x720 multiplied:
  // 1440x720 gives 1.125 * 1, so a scale of about 1.061 and a canvas of about 1358 x 679.
  struct Case {
    glm::vec2 screen;
    float scale;
    glm::vec2 size;
  } cases[] = {
      {{1280, 720}, 1.0f, {1280, 720}},
      {{1920, 1080}, 1.5f, {1280, 720}},
      {{640, 360}, 0.5f, {1280, 720}},
      {{1440, 720}, std::sqrt(1.125f), {1440 / std::sqrt(1.125f), 720 / std::sqrt(1.125f)}},  // wider: canvas widens
  };
  GameObject& root = MakeCanvas("c", 0);
  GameObject& corner = world->CreateObject("corner", &root.transform());
  auto* rt = corner.AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};  // bottom-right
  rt->sizeDelta = {100, 50};
  for (const Case& c : cases) {
    Canvas::screenSize = c.screen;
    Canvas* canvas = root.GetComponent<Canvas>();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->size().x, c.size.x, 0.01f);
    // The result is in screen pixels from the top left, so the bottom edge is y + height; at scale
    // 1.5 the 100x50 corner becomes 150x75.
    const Rect r = ScreenRectOf(*rt);  // stays in the screen's bottom-right corner
    EXPECT_NEAR(r.x + r.width, c.screen.x, 0.05f);
    EXPECT_NEAR(r.y + r.height, c.screen.y, 0.05f);
    EXPECT_NEAR(r.width, 100 * c.scale, 0.01f);
  }
}

TEST_F(UiFixture, ClickGoesToTheTopmostButtonPressedAndReleasedOnIt) {
  GameObject& low = MakeCanvas("low", 0);
  GameObject& high = MakeCanvas("high", 5);
  int a = 0, b = 0, over = 0, disabled = 0, hidden = 0;
  MakeButton(low, "A", {100, 100, 200, 100}, &a);
  MakeButton(low, "B", {400, 100, 200, 100}, &b);
  // "Over" is created first but sits on the higher canvas over the right half of B.
  MakeButton(high, "Over", {500, 100, 200, 100}, &over);
  MakeButton(low, "Disabled", {100, 300, 200, 100}, &disabled).interactable = false;
  MakeButton(low, "Hidden", {400, 300, 200, 100}, &hidden).gameObject().SetActive(false);

  // B spans x 400 to 600 and Over 500 to 700, so x = 550 hits both and x = 450 only B; each case
  // watches one counter.
  struct Case {
    const char* what;
    glm::vec2 down, up;
    int* counter;
    int expected;
  } cases[] = {
      {"press and release on A", At(150, 150), At(160, 160), &a, 1},
      {"release off the button", At(150, 150), At(900, 600), &a, 0},
      {"press on A, release on B", At(150, 150), At(450, 150), &b, 0},
      {"the higher canvas wins", At(550, 150), At(550, 150), &over, 1},
      {"the covered button gets nothing", At(550, 150), At(550, 150), &b, 0},
      {"uncovered part of B", At(450, 150), At(450, 150), &b, 1},
      {"not interactable", At(150, 350), At(150, 350), &disabled, 0},
      {"inactive", At(450, 350), At(450, 350), &hidden, 0},
  };
  for (const Case& c : cases) {
    // The counters carry over between cases, so each case starts them from 0.
    a = b = over = disabled = hidden = 0;
    ui().PointerDown(0, c.down);
    ui().PointerUp(0, c.up);
    EXPECT_EQ(*c.counter, c.expected) << c.what;
  }
}

TEST_F(UiFixture, PanelOnTopBlocksTheButtonBelowAndPressedLookFollowsThePointer) {
  GameObject& root = MakeCanvas("c", 0);
  int clicks = 0;
  Button& button = MakeButton(root, "Button", {100, 100, 200, 100}, &clicks);
  // Created after the button under the same parent, the popup lies on top of it; it has an image
  // but no button, and that is enough to take the press.
  GameObject& popup = Node(root, "Popup", {0, 0, 1280, 720});
  popup.AddComponent<Image>()->color = {0, 0, 0, 0.5f};
  ui().PointerDown(0, At(150, 150));
  ui().PointerUp(0, At(150, 150));
  EXPECT_EQ(clicks, 0);

  popup.SetActive(false);
  ui().PointerDown(0, At(150, 150));
  EXPECT_TRUE(button.pressed);
  EXPECT_EQ(button.CurrentTint(), button.pressedColor);
  ui().PointerMove(0, At(900, 600));
  EXPECT_FALSE(button.pressed);  // dragged off: normal look, and no click on release
  ui().PointerUp(0, At(900, 600));
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiFixture, SliderFollowsTheDragAndToggleFlipsOnClick) {
  GameObject& root = MakeCanvas("c", 0);
  GameObject& so = Node(root, "Slider", {100, 100, 400, 40});
  so.AddComponent<Image>();
  auto* slider = so.AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 2;
  // The fill starts with no width: the slider stretches it by moving anchorMax.x, which ends at 2
  // / 2 = 1.
  GameObject& fill = Node(so, "Fill", {0, 0, 0, 40});
  fill.AddComponent<Image>();
  slider->fillRect = fill.GetComponent<RectTransform>()->self<RectTransform>();
  std::vector<float> seen;
  slider->onValueChanged.Add(this, [&](float v) { seen.push_back(v); });

  // The slider spans x 100 to 500 for values 0 to 2, so x = 200 gives 0.25 * 2 = 0.5, x = 400
  // gives 1.5 and x = 900 stays at 2; the release at the same point raises no fourth change.
  ui().PointerDown(0, At(200, 120));  // a quarter in
  ui().PointerMove(0, At(400, 130));  // three quarters
  ui().PointerMove(0, At(900, 130));  // past the end: clamped
  ui().PointerUp(0, At(900, 130));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen[0], 0.5f);
  EXPECT_FLOAT_EQ(seen[1], 1.5f);
  EXPECT_FLOAT_EQ(seen[2], 2.0f);
  std::vector<InterfaceItem> items;
  ui().Collect(items);  // the fill follows the value
  EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax.x, 1.0f);

  GameObject& to = Node(root, "Toggle", {100, 300, 40, 40});
  to.AddComponent<Image>();
  auto* toggle = to.AddComponent<Toggle>();
  GameObject& check = Node(to, "Check", {0, 0, 40, 40});
  auto* mark = check.AddComponent<Image>();
  toggle->graphic = mark->self<Graphic>();
  // Collects anew on each call, since the check mark enters the list only while the toggle is on.
  auto drawn = [&] {
    ui().Collect(items);
    for (auto& i : items)
      if (i.graphic == mark) return true;
    return false;
  };
  EXPECT_FALSE(drawn());
  ui().PointerDown(0, At(110, 310));
  ui().PointerUp(0, At(110, 310));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(drawn());
}

TEST_F(UiFixture, DrawOrderIsSortingOrderThenParentsBeforeChildren) {
  GameObject& top = MakeCanvas("top", 3);
  // The canvas with the lower order is created second, so creation order alone would give the
  // wrong list. Within a canvas the walk goes depth first, which puts child before sibling, and
  // the disabled image is left out.
  GameObject& bottom = MakeCanvas("bottom", -1);
  GameObject& p = Node(top, "p", {0, 0, 10, 10});
  p.AddComponent<Image>();
  GameObject& child = Node(p, "child", {0, 0, 5, 5});
  child.AddComponent<Text>();
  GameObject& sibling = Node(top, "sibling", {0, 0, 10, 10});
  sibling.AddComponent<RawImage>();
  GameObject& under = Node(bottom, "under", {0, 0, 10, 10});
  under.AddComponent<Image>();
  GameObject& off = Node(top, "off", {0, 0, 10, 10});
  off.AddComponent<Image>()->SetEnabled(false);

  std::vector<InterfaceItem> items;
  ui().Collect(items);
  std::vector<std::string> names;
  for (auto& i : items) names.push_back(i.graphic->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"under", "p", "child", "sibling"}));
}

TEST_F(UiFixture, FilledImagesCoverTheirFillAmount) {
  // Sums half the absolute cross product of each triangle, so winding does not matter, but
  // overlapping triangles would count twice.
  auto area = [](const InterfaceGeometry& g) {
    double a = 0;
    for (size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
      const auto &p = g.vertices[i], &q = g.vertices[i + 1], &r = g.vertices[i + 2];
      a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
    }
    return a;
  };
  GameObject& root = MakeCanvas("c", 0);
  GameObject& o = Node(root, "bar", {100, 100, 200, 100});
  auto* img = o.AddComponent<Image>();
  img->type = Image::Type::Filled;
  std::vector<InterfaceItem> items;
  // One Collect is enough for the whole loop: the item points to the image, so AddItem sees each
  // new fill method and amount.
  ui().Collect(items);
  ASSERT_EQ(items.size(), 1u);
  InterfaceGeometry g;
  for (auto method : {Image::FillMethod::Horizontal, Image::FillMethod::Vertical, Image::FillMethod::Radial360})
    for (float fill : {0.0f, 0.125f, 0.25f, 0.5f, 0.625f, 0.8f, 1.0f}) {
      img->fillMethod = method;
      img->fillAmount = fill;
      g.Clear();
      g.AddItem(items[0]);
      // A radial fill sweeps angles, so its area is exact at eighths and close in between.
      const bool eighth = std::abs(fill * 8 - std::round(fill * 8)) < 1e-4f;
      // Of the values used only 0.8 is no multiple of an eighth (0.8 * 8 = 6.4); its radial fill
      // gets 5% of the area, 1000, as tolerance, and the rest get 1.
      const double tolerance = method == Image::FillMethod::Radial360 && !eighth ? 20000 * 0.05 : 1.0;
      EXPECT_NEAR(area(g), 20000.0 * fill, tolerance) << int(method) << " fill " << fill;
    }
  // Horizontal from the left keeps the left edge; radial from the bottom, clockwise, covers the
  // bottom-left quarter first.
  img->fillMethod = Image::FillMethod::Horizontal;
  img->fillAmount = 0.5f;
  g.Clear();
  g.AddItem(items[0]);
  float maxX = 0;
  for (auto& v : g.vertices) maxX = std::max(maxX, v.x);
  EXPECT_FLOAT_EQ(maxX, 200.0f);
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillAmount = 0.25f;
  g.Clear();
  g.AddItem(items[0]);
  // The bar's centre is (200, 150), so the bottom-left quarter has x up to 200 and y from 150.
  for (auto& v : g.vertices) {
    EXPECT_LE(v.x, 200.01f);  // left half
    EXPECT_GE(v.y, 149.99f);  // bottom half (y grows downwards)
  }
}

TEST_F(UiFixture, MasksClipDrawingAndPressesToTheirRectangleAndNest) {
  // A 200x100 window at (100, 100) onto a 600 px wide strip that overflows it on both sides.
  GameObject& root = MakeCanvas("c", 0);
  GameObject& window = Node(root, "window", {100, 100, 200, 100});
  window.AddComponent<RectMask>();
  // On the screen the strip runs from 100 - 200 = -100 to 500. The window shows 100 to 300, which
  // is 200 to 400 of the strip's 600 pixels and gives the texture range expected below.
  GameObject& strip = Node(window, "strip", {-200, 0, 600, 100});
  auto* img = strip.AddComponent<Image>();
  img->sprite = std::make_shared<Texture2D>();
  img->sprite->Resize(4, 4);
  int clicks = 0;
  MakeButton(window, "outside", {150, 20, 100, 60}, &clicks);  // x 250..350: half out on the right
  std::vector<InterfaceItem> items;
  ui().Collect(items);
  // These are the strip and the button's image; the window itself has only a mask and nothing to
  // draw.
  ASSERT_EQ(items.size(), 2u);
  InterfaceGeometry g;
  g.AddItem(items[0]);
  ASSERT_EQ(g.vertices.size(), 6u);
  float minX = 1e9f, maxX = -1e9f, minU = 1, maxU = 0;
  for (const auto& v : g.vertices) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minU = std::min(minU, v.u), maxU = std::max(maxU, v.u);
  }
  EXPECT_FLOAT_EQ(minX, 100);
  EXPECT_FLOAT_EQ(maxX, 300);
  EXPECT_NEAR(minU, 200.0f / 600, 1e-5f) << "the texture is cut with the rectangle, not squeezed";
  EXPECT_NEAR(maxU, 400.0f / 600, 1e-5f);
  // Text is cut too; a nested mask narrows the window further.
  GameObject& inner = Node(window, "inner", {0, 0, 50, 100});
  // The inner mask covers x 100 to 150, so the clip is the overlap of both masks, 50 wide,
  // although the label is 400 wide.
  inner.AddComponent<RectMask>();
  auto* label = Node(inner, "label", {0, 0, 400, 100}).AddComponent<Text>();
  label->text = "a long line that runs far past the window";
  ui().Collect(items);
  for (const InterfaceItem& it : items)
    if (it.graphic == label) {
      EXPECT_TRUE(it.clipped);
      EXPECT_FLOAT_EQ(it.clip.x, 100);
      EXPECT_FLOAT_EQ(it.clip.width, 50);
    }
  // Presses: inside the visible half of the button it clicks, on its clipped half nothing.
  ui().PointerDown(0, At(320, 150));
  ui().PointerUp(0, At(320, 150));
  EXPECT_EQ(clicks, 0) << "the clipped part of the button";
  ui().PointerDown(0, At(280, 150));
  ui().PointerUp(0, At(280, 150));
  EXPECT_EQ(clicks, 1);
  // Without the mask the strip is drawn whole.
  window.GetComponent<RectMask>()->SetEnabled(false);
  // The clip is stored in the item, so the list has to be collected again after the mask goes off.
  ui().Collect(items);
  g.Clear();
  g.AddItem(items[0]);
  minX = 1e9f;
  for (const auto& v : g.vertices) minX = std::min(minX, v.x);
  EXPECT_FLOAT_EQ(minX, -100);
}

TEST_F(UiFixture, AnimatorScalesAndFadesOnUnscaledTimeAndHidesWhenDone) {
  GameObject& root = MakeCanvas("c", 0);
  GameObject& page = Node(root, "page", {0, 0, 400, 200});
  auto* anim = page.AddComponent<InterfaceAnimator>();
  anim->appearDuration = anim->disappearDuration = 0.5f;
  GameObject& label = Node(page, "label", {0, 0, 400, 200});
  label.AddComponent<Image>();
  world->Frame();  // starts the animator
  world->time.timeScale = 0;  // a paused game: menus still animate

  int appeared = 0, disappeared = 0;
  anim->Appear(false, [&] { ++appeared; });
  EXPECT_EQ(anim->currentAlpha(), 0.0f);
  for (int i = 0; i < 15; ++i) world->Frame();  // ~0.25 s
  std::vector<InterfaceItem> items;
  ui().Collect(items);
  ASSERT_EQ(items.size(), 1u);  // only the child has a graphic: it carries the page's look
  EXPECT_GT(items[0].alpha, 0.2f);
  EXPECT_LT(items[0].alpha, 0.8f);
  EXPECT_LT(items[0].rect.width, 400.0f);
  EXPECT_EQ(appeared, 0);
  // 35 frames in all, about 0.58 s, pass the 0.5 s duration, so the callback has run once.
  for (int i = 0; i < 20; ++i) world->Frame();
  EXPECT_EQ(appeared, 1);
  EXPECT_EQ(anim->state(), InterfaceAnimator::State::Shown);

  anim->Disappear(false, [&] { ++disappeared; });
  for (int i = 0; i < 40; ++i) world->Frame();
  EXPECT_EQ(disappeared, 1);
  EXPECT_FALSE(page.activeSelf());
  // Appear is not called here, so the animator itself must undo the faded look that Disappear
  // left, or the page would come back invisible.
  page.SetActive(true);  // shown again by other code: fully visible
  EXPECT_EQ(anim->currentAlpha(), 1.0f);
}

TEST_F(UiFixture, GuiWindowDragsWithThePointerAndCommandsClearEachFrame) {
  Rect rect{10, 10, 75, 50};
  auto draw = [&] {
    rect = Gui::Window(0, rect, [&](int) {
      Gui::Label(Rect{0, 0, rect.width, rect.height}, "60 FPS", GuiStyle{});
      Gui::DragWindow();
    }, "");
  };
  ui();  // the system that clears the commands
  Gui::pointer = {20, 20};
  Gui::pointerDown = true;
  draw();
  // The first draw with the button down grabs the window at (20, 20); the move by (200, 100) then
  // takes its corner from (10, 10) to (210, 110).
  Gui::pointer = {220, 120};
  draw();
  EXPECT_FLOAT_EQ(rect.x, 210);
  EXPECT_FLOAT_EQ(rect.y, 110);
  // Each draw adds two commands, the window and its label; no frame ran between the draws, so both
  // pairs are still there.
  ASSERT_EQ(Gui::commands().size(), 4u);
  EXPECT_FLOAT_EQ(Gui::commands()[3].rect.x, 210);  // labels are window-relative
  Gui::pointerDown = false;
  draw();
  world->Frame();
  EXPECT_TRUE(Gui::commands().empty());
  // A press inside last frame's window belongs to it, not to the canvas below.
  draw();
  world->Frame();
  // The window covers (210, 110) to (285, 160) from the top left, which contains (220, 120). The
  // frame has already cleared the commands, so the answer must rest on the window area kept from
  // before.
  EXPECT_TRUE(ui().IsPointerOverInterface({220, 720 - 120}));
}

}  // namespace
}  // namespace ash
