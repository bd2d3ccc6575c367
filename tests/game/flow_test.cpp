// Scene changes through the fade and the loading scene.
#include <gtest/gtest.h>

#include "game/flow/SceneManagement.h"
#include "game/scenes/Scenes.h"
#include "tests/game/sim_world.h"

using namespace ash;

namespace {

struct FlowFixture : ::testing::Test {
  test::SimWorld sim;
  std::vector<std::pair<std::string, double>> loads;
  void SetUp() override {
    World& w = sim.w();
    w.scenes.Register("LoadingScene", [](World& w, Scene&) { BuildLoadingScene(w); });
    w.scenes.Register("A", [](World& w, Scene&) { AddSceneManagement(w); });
    w.scenes.Register("B", [](World& w, Scene&) { AddSceneManagement(w); });  // brings a duplicate
    w.scenes.Register("Overlay", [](World&, Scene&) {});
    w.scenes.sceneLoaded.Add(this, [this](Scene& s, LoadSceneMode) {
      loads.push_back({s.name(), double(sim.w().time.time)});
    });
    w.scenes.LoadScene("A");
    w.ApplyPendingLoads();
    sim.Run(1.1);  // the first load's own fade check runs out
    loads.clear();
  }
  bool FadeShown() { return SceneManagement::instance->fadeImage->gameObject().activeSelf(); }
};

TEST_F(FlowFixture, ChangePassesThroughLoadingAndClearsTheFadeASecondLater) {
  ASSERT_TRUE(SceneManagement::instance);
  SceneManagement* manager = SceneManagement::instance.get();
  sim.w().Frame();
  const double t0 = sim.w().time.time;
  manager->LoadScene("B");
  EXPECT_TRUE(FadeShown());
  EXPECT_EQ(manager->lastState, "A");
  sim.Run(0.8);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].first, "LoadingScene");
  EXPECT_NEAR(loads[0].second, t0, 0.02);
  EXPECT_EQ(loads[1].first, "B");
  EXPECT_NEAR(loads[1].second - loads[0].second, 0.5, 0.02);
  EXPECT_TRUE(FadeShown());
  // The loading scene's own check hides the fade 1 s after it became active.
  EXPECT_TRUE(sim.RunUntil([&] { return !FadeShown(); }, 1.0));
  EXPECT_NEAR(sim.w().time.time - loads[0].second, 1.0, 0.02);
  EXPECT_EQ(SceneManagement::instance.get(), manager) << "the duplicate in B removed itself";
  EXPECT_EQ(sim.w().FindObjectsOfType<SceneManagement>().size(), 1u);
}

TEST_F(FlowFixture, ReloadingTheActiveSceneBuildsItAfresh) {
  sim.w().Frame();
  SceneManagement::instance->LoadScene("A");
  sim.Run(1.0);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].first, "LoadingScene");
  EXPECT_EQ(loads[1].first, "A");
}

TEST_F(FlowFixture, AdditiveLoadLeavesTheFadeAlone) {
  SceneManagement::instance->fadeImage->gameObject().SetActive(true);
  sim.w().scenes.LoadScene("Overlay", LoadSceneMode::Additive);
  sim.Run(2.0);
  EXPECT_TRUE(FadeShown());
}

}  // namespace
