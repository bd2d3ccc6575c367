// The splash's wait after the intro clip: the storm shows its scene and cycles the story's lines
// with its own sky, gives the earlier sky back when the splash goes, and headless the clip's end
// changes nothing.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "engine/video/video.h"
#include "game/flow/IntroStorm.h"
#include "tests/game/sim_world.h"

using namespace ash;

namespace {

struct Storm : ::testing::Test {
  test::SimWorld sim;
  GameObject *scene = nullptr, *backdrop = nullptr;
  Text* caption = nullptr;
  VideoPlayer* video = nullptr;
  IntroStorm* storm = nullptr;
  void SetUp() override {
    World& w = sim.w();
    scene = &w.CreateObject("AshStorm");
    scene->SetActive(false);
    backdrop = &w.CreateObject("Backdrop");
    caption = w.CreateObject("Caption").AddComponent<Text>();
    caption->color = Color::white();
    GameObject& cam = w.CreateObject("Main Camera");
    video = cam.AddComponent<VideoPlayer>();
    storm = cam.AddComponent<IntroStorm>();
    storm->storm = scene->self();
    storm->hideWhenShown = {backdrop->self()};
    storm->caption = caption->self<Text>();
    storm->lines = {"ONE", "TWO"};
    storm->lineSeconds = 2;
    storm->fadeSeconds = 0.5f;
    storm->video = video;
    storm->sky.cloudCover = 0.9f;
    w.Frame();
  }
};

TEST_F(Storm, ShowsItsSceneAndCyclesTheLinesUnderItsOwnSky) {
  RenderScene::Of(sim.w()).settings.cloudCover = 0.2f;
  storm->Show();
  EXPECT_TRUE(scene->activeSelf());
  EXPECT_FALSE(backdrop->activeSelf());
  EXPECT_FLOAT_EQ(RenderScene::Of(sim.w()).settings.cloudCover, 0.9f);
  sim.Run(1.0);
  EXPECT_EQ(caption->text, "ONE");
  EXPECT_FLOAT_EQ(caption->color.a, 1.0f) << "faded in";
  sim.Run(2.0);
  EXPECT_EQ(caption->text, "TWO");
  sim.Run(2.0);
  EXPECT_EQ(caption->text, "ONE") << "the lines come round again for as long as the splash waits";
  storm->gameObject().SetActive(false);  // the splash goes
  EXPECT_FLOAT_EQ(RenderScene::Of(sim.w()).settings.cloudCover, 0.2f) << "the next scene's sky is its own";
}

TEST_F(Storm, HeadlessTheClipsEndChangesNothing) {
  video->loopPointReached.Invoke();
  EXPECT_FALSE(storm->shown());
  EXPECT_FALSE(scene->activeSelf());
  EXPECT_TRUE(backdrop->activeSelf());
}

}  // namespace
