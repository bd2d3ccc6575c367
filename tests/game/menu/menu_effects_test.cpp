// The menu's presentation components: the shader sweep, the marquee and the drag box.
#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "engine/render/render.h"
#include "engine/ui/interface.h"
#include "game/menu/ScrollingTextManager.h"
#include "game/menu/ShaderValueInterpolator.h"
#include "game/menu/UIleantranslateCustom.h"
#include "tests/game/sim_world.h"

using ash::Image;

namespace {

// Fixture for the sweep tests: a test builds its rows, steps the world and reads each row's
// material name and floats. A row counts as lit while its material name is non-empty, so the name
// is both what the sweep sets and what the tests measure.
struct Sweep : ::testing::Test {
  ash::test::SimWorld sim;
  ShaderValueInterpolator* sweep = nullptr;
  std::vector<Image*> images;

  // `rows` images; the sweep is set up with them and starts when the next frame runs.
  void Build(int rows, float waitTime = 0) {
    ash::World& w = sim.w();
    // The batch holds back waking until the sweep has its material, float name and rows; woken at
    // AddComponent it would see an empty list.
    w.BeginBatch();
    ash::GameObject& o = w.CreateObject("Buttons");
    sweep = o.AddComponent<ShaderValueInterpolator>();
    sweep->shaderValue = "_EmissionScaleUI";
    sweep->material = std::make_shared<ash::Material>();
    sweep->material->name = "Shine";
    for (int i = 0; i < rows; ++i) {
      Image* img = w.CreateObject("B" + std::to_string(i), &o.transform()).AddComponent<Image>();
      images.push_back(img);
      sweep->graphics.push_back({img->self<ash::Graphic>(), waitTime, 1});
    }
    w.EndBatch();
  }
  // Any non-empty name counts, including one a test writes itself, so a row with a name of its own
  // would be counted as started.
  int Started() const {
    int n = 0;
    for (Image* img : images) n += img->materialName.empty() ? 0 : 1;
    return n;
  }
};

// The first frame starts one row and each later frame up to twenty more: 1, 21, 41, then the last
// 4 make 45. The event must come once in those four frames, not once per batch of rows.
TEST_F(Sweep, StartsRowsTwentyAFrameAfterTheFirstThenRaisesItsEvent) {
  Build(45);
  int raised = 0;
  sweep->onAnimate.Add(this, [&] { ++raised; });
  std::vector<int> startedPerFrame;
  for (int f = 0; f < 4; ++f) {
    sim.w().Frame();
    startedPerFrame.push_back(Started());
  }
  EXPECT_EQ(startedPerFrame, (std::vector<int>{1, 21, 41, 45}));
  EXPECT_EQ(raised, 1);
}

TEST_F(Sweep, DrivesTheMaterialFloatAlongTheCurveAndTakesItOffAtTheEnd) {
  Build(2);
  // Done before any frame runs, because the sweep starts on the next frame and must already find
  // this row inactive.
  images[1]->gameObject().SetActive(false);
  images[1]->materialName = "Designer";  // an inactive row is skipped and keeps what it had
  // A quarter second is halfway up the rise to the peak at 0.5 s. The bounds are wide because the
  // exact value depends on the shape of the curve.
  sim.Run(0.25);
  ASSERT_EQ(images[0]->materialName, "Shine");
  const float rising = images[0]->materialFloats.at("_EmissionScaleUI");
  EXPECT_GT(rising, 0.2f);
  EXPECT_LT(rising, 0.8f);
  EXPECT_NEAR(sweep->material->GetFloat("_EmissionScaleUI"), rising, 1e-6) << "the shared material itself";
  sim.Run(0.25);
  EXPECT_NEAR(images[0]->materialFloats.at("_EmissionScaleUI"), 1.0f, 0.05f) << "the top of the bump at 0.5 s";
  EXPECT_NEAR(images[0]->materialFloats.at("_NormalizedTime"), 0.5f, 0.05f);
  // This brings the total to 1.1 s, past the end of a row without a delay, so both the material
  // name and the floats must be gone.
  sim.Run(0.6);
  EXPECT_TRUE(images[0]->materialName.empty());
  EXPECT_TRUE(images[0]->materialFloats.empty());
  EXPECT_EQ(images[1]->materialName, "Designer");
}

// With a delay of 1 s the row wears its material from the start, but its float moves only after
// the wait. The steps add up to 0.9 s (waiting), 1.3 s (0.3 s in), 2.85 s (1.85 s in) and 3.1 s,
// just past the end at 3 s.
TEST_F(Sweep, DelayedRowGetsItsOwnMaterialAndLastsItsDelayLonger) {
  Build(1, 1.0f);
  sim.Run(0.9);
  ASSERT_EQ(images[0]->materialName, "Shine");
  EXPECT_NE(sweep->MaterialOf(images[0]), sweep->material) << "a copy of its own";
  EXPECT_FALSE(images[0]->materialFloats.count("_EmissionScaleUI")) << "nothing changes during the wait";
  sim.Run(0.4);  // 0.3 s into the value routine
  EXPECT_GT(images[0]->materialFloats.at("_EmissionScaleUI"), 0.1f);
  sim.Run(1.55);  // 1.85 s in: the curve holds its last value, the row is still on
  EXPECT_EQ(images[0]->materialName, "Shine");
  sim.Run(0.25);
  EXPECT_TRUE(images[0]->materialName.empty()) << "2 s after the wait ended";
}

TEST_F(Sweep, HidingStopsTheSweepAndTakesTheMaterialOff) {
  Build(3);
  sim.Run(0.2);
  ASSERT_EQ(Started(), 3);
  sweep->WindowOnOnHide();
  EXPECT_EQ(Started(), 0);
  // A full second passes so that any routine left running after the hide would show itself by
  // putting a material back.
  sim.Run(1.0);
  EXPECT_EQ(Started(), 0);
  // A stopped sweep can be started again by hand. Three rows need only two frames, one row and
  // then the other two, so 0.1 s is ample.
  sweep->DoAnimations();
  sim.Run(0.1);
  EXPECT_EQ(Started(), 3);
}

TEST(Marquee, RunsLeftAtTwentyTimesItsSpeedAndWrapsAtTheTextWidth) {
  ash::test::SimWorld sim;
  ash::World& w = sim.w();
  // The label has its text and size before the marquee wakes, so the copy can be checked straight
  // after the batch without running a frame.
  w.BeginBatch();
  ash::GameObject& canvas = w.CreateObject("Canvas");
  canvas.AddComponent<ash::Canvas>();
  canvas.AddComponent<ash::RectTransform>();
  ash::GameObject& o = w.CreateObject("News", &canvas.transform());
  auto* rt = o.AddComponent<ash::RectTransform>();
  rt->anchoredPosition = {0, 12};
  auto* label = o.AddComponent<ash::Text>();
  label->text = "ABCDEFGHIJ";
  label->fontSize = 20;
  auto* marquee = o.AddComponent<ScrollingTextManager>();
  marquee->label = label->self<ash::Text>();
  w.EndBatch();
  ASSERT_TRUE(marquee->clone());
  EXPECT_EQ(marquee->clone()->text, "ABCDEFGHIJ");
  EXPECT_EQ(marquee->clone()->rect()->anchorMin, glm::vec2(1, 0.5f));

  const float width = label->preferredWidth();
  // The next step scrolls 50 px, so the text must be wider than that or the position would already
  // have wrapped.
  ASSERT_GT(width, 50.0f);
  sim.Run(0.25);  // 200 px/s at the default speed
  // 0.25 s at 200 px/s is 50 px. The tolerance is one frame's travel at 60 frames a second, about
  // 3.3 px.
  EXPECT_NEAR(rt->anchoredPosition.x, -50.0f, 200.0f / 60.0f + 0.01f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 12.0f);
  // 120 frames carry the text about 400 px further, so a text narrower than that wraps along the
  // way. The position must stay above minus one width and never pass zero.
  for (int i = 0; i < 120; ++i) {
    w.Frame();
    EXPECT_LE(rt->anchoredPosition.x, 0.0f);
    EXPECT_GT(rt->anchoredPosition.x, -width);
  }
  // A shorter text has a smaller width, so an offset that was valid for the old text may lie
  // beyond the new wrap point. Two frames are allowed for the copy and the position to catch up.
  label->text = "XY";
  w.Frame();
  w.Frame();
  EXPECT_EQ(marquee->clone()->text, "XY");
  EXPECT_GT(rt->anchoredPosition.x, -label->preferredWidth());
}

// Fixture with one draggable card, 40 by 96, and two edge markers on a canvas. The tagged camera
// is needed because the card does not move without an active one.
struct DragBox : ::testing::Test {
  ash::test::SimWorld sim;
  UIleantranslateCustom* drag = nullptr;
  ash::RectTransform* rt = nullptr;
  Image *left = nullptr, *right = nullptr;
  void SetUp() override {
    ash::World& w = sim.w();
    ash::GameObject& cam = w.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<ash::Camera>();
    ash::GameObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<ash::Canvas>();
    canvas.AddComponent<ash::RectTransform>();
    left = w.CreateObject("Left", &canvas.transform()).AddComponent<Image>();
    right = w.CreateObject("Right", &canvas.transform()).AddComponent<Image>();
    ash::GameObject& card = w.CreateObject("Card", &canvas.transform());
    rt = card.AddComponent<ash::RectTransform>();
    rt->sizeDelta = {40, 96};
    drag = card.AddComponent<UIleantranslateCustom>();
    drag->leftimage = left->self<Image>();
    drag->rightImage = right->self<Image>();
  }
};

// Crossing the positive x edge tints the marker held in leftimage, and the negative edge the one
// in rightImage. The limit is 102, so 102.5 is 0.5 too far and the colour is halfway from white to
// red, with green at 0.5. Vertically the card stops at 9.5 and -7.
TEST_F(DragBox, PushPastTheEdgeClampsAndTintsTheMarkerByHowFar) {
  rt->anchoredPosition = {100, 0};
  drag->TranslateUI({2.5f, 30});  // to x 102.5, y 30
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 102.0f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 9.5f);
  EXPECT_NEAR(left->color.g, 0.5f, 1e-4);
  EXPECT_NEAR(left->color.r, 1.0f, 1e-4);
  EXPECT_EQ(right->color, ash::Color::white());
  sim.Run(1.5);  // the fade ends at clear red
  EXPECT_NEAR(left->color.a, 0.0f, 0.01f);
  EXPECT_NEAR(left->color.g, 0.0f, 0.01f);
  EXPECT_NEAR(left->color.r, 1.0f, 0.01f);

  // From 102 and 9.5 this asks for -298 and -30.5, so both axes clamp. An overshoot of 196 gives
  // full red, and the other marker, faded to clear red before, is white again.
  drag->TranslateUI({-400, -40});  // far past the other edge
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, -102.0f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -7.0f);
  EXPECT_EQ(left->color, ash::Color::white());
  EXPECT_EQ(right->color, ash::Color::red());
}

TEST_F(DragBox, InsideTheBoxMovesFreelyAndWithoutACameraNothingMoves) {
  rt->anchoredPosition = {0, 0};
  drag->TranslateUI({30, 5});
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 30.0f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 5.0f);
  EXPECT_EQ(left->color, ash::Color::white());
  // The second move would end at 60, well inside the box, so a card still at 30 was held by the
  // missing camera and not by the clamp.
  sim.w().Find("Main Camera")->SetActive(false);
  drag->TranslateUI({30, 0});
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 30.0f);
}

TEST_F(DragBox, FollowsAPressThatBeganOnTheCardUntilItLifts) {
  ash::InputSystem::Of(sim.w());
  // Taken once, before the card moves, so every pointer position below is relative to where the
  // card started. The card is 40 wide, which puts a press 200 px away outside it.
  const glm::vec2 centre = ash::ScreenCenterOf(*rt);
  ash::Input::InjectPointerDown(centre + glm::vec2(200, 0));  // beside the card: not its drag
  sim.w().Frame();
  ash::Input::InjectPointerMove(centre + glm::vec2(230, 0));
  sim.w().Frame();
  ash::Input::InjectPointerUp(centre + glm::vec2(230, 0));
  sim.w().Frame();
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 0.0f);

  ash::Input::InjectPointerDown(centre);
  sim.w().Frame();
  ash::Input::InjectPointerMove(centre + glm::vec2(30, 4));
  sim.w().Frame();
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 30.0f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 4.0f);
  ash::Input::InjectPointerMove(centre + glm::vec2(500, 4));  // off the card: still its drag
  sim.w().Frame();
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, UIleantranslateCustom::kLimitX);
  ash::Input::InjectPointerUp(centre + glm::vec2(500, 4));
  sim.w().Frame();
  // The card now sits at 102 and reaches to about 122, so a press at 300 misses it. Had the drag
  // begun anyway, the move back by 300 would have pulled the card to the opposite limit.
  ash::Input::InjectPointerDown(centre + glm::vec2(300, 0));
  sim.w().Frame();
  ash::Input::InjectPointerMove(centre + glm::vec2(0, 0));
  sim.w().Frame();
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, UIleantranslateCustom::kLimitX) << "a new press elsewhere does not drag it";
}

}  // namespace
