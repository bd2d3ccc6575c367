// The intro story and the end of the splash.
#include <gtest/gtest.h>

#include "game/flow/SceneManagement.h"
#include "game/flow/UITextTypeWriter.h"
#include "game/flow/UItextTYpe.h"
#include "game/scenes/Scenes.h"
#include "game/state/Utility.h"
#include "tests/game/sim_world.h"

using namespace ash;

namespace {

// Plays the intro story in simulated time, up to the menu scene, and checks a simpler typewriter
// on its own. Intro builds a splash scene with the story text and a hidden second text, then
// records when TextAnimEnd fires and when the menu loads. TextAnimEnd is shared by all instances,
// so the destructor must remove the handler, which holds a pointer to this object.
struct Intro {
  test::SimWorld sim;
  UITextTypeWriter* tw = nullptr;
  Text* second = nullptr;
  bool ended = false;
  double endedAt = -1;
  bool menuLoaded = false;

  explicit Intro(const std::string& story) {
    World& w = sim.w();
    w.scenes.Register("LoadingScene", [](World&, Scene&) {});
    w.scenes.Register("UiMission", [this](World&, Scene&) { menuLoaded = true; });
    // The story is captured by copy because the world keeps this builder beyond the constructor
    // call.
    w.scenes.Register("Splash", [this, story](World& w, Scene&) {
      AddSceneManagement(w);
      GameObject& t = w.CreateObject("story");
      t.AddComponent<Text>()->text = story;
      tw = t.AddComponent<UITextTypeWriter>();
      GameObject& s = w.CreateObject("second");
      second = s.AddComponent<Text>();
      second->text = "AFTER";
      s.SetActive(false);
      tw->txt2 = second;
    });
    w.scenes.LoadScene("Splash");
    w.ApplyPendingLoads();
    UITextTypeWriter::TextAnimEnd.Add(this, [this] {
      ended = true;
      endedAt = sim.w().time.time;
    });
  }
  ~Intro() { UITextTypeWriter::TextAnimEnd.Remove(this); }
};

TEST(IntroStory, TypesThenShowsTheSecondTextThenEnds) {
  Intro intro("Ash é");  // five characters, one of them two bytes long
  const double t0 = intro.sim.w().time.time;
  intro.tw->StartStory();
  // The first character is there at once, before any frame has run.
  EXPECT_EQ(intro.tw->gameObject().GetComponent<Text>()->text, "A");
  // At 0.125 s a character, the second and third come at 0.125 s and 0.25 s, and the fourth is not
  // due until 0.375 s.
  intro.sim.Run(0.3);
  EXPECT_EQ(intro.tw->gameObject().GetComponent<Text>()->text, "Ash");
  ASSERT_TRUE(intro.sim.RunUntil([&] { return intro.second->gameObject().activeSelf(); }, 5));
  EXPECT_EQ(intro.tw->gameObject().GetComponent<Text>()->text, "");
  // Typing takes 5 x 0.125 = 0.625 s and the rest 4 s, so the end is due 4.625 s after the start.
  // Counting bytes would give six steps.
  ASSERT_TRUE(intro.sim.RunUntil([&] { return intro.ended; }, 5));
  // Each wait ends on the first frame at or after its time: up to a frame late per wait.
  EXPECT_NEAR(intro.endedAt - t0, 5 * 0.125 + 4.0, 7.0 / 60);
  EXPECT_EQ(intro.second->text, "");
  EXPECT_FALSE(intro.menuLoaded);
  ASSERT_TRUE(intro.sim.RunUntil([&] { return intro.menuLoaded; }, 70));
  EXPECT_NEAR(intro.sim.w().time.time - intro.endedAt, 65.5, 0.1) << "65 s, then the 0.5 s loading scene";
}

TEST(IntroStory, SkipWritesTheStarterKitOnlyWhileTheTutorialIsUnfinished) {
  for (int tutorialDone : {0, 1}) {
    Intro intro("Story");
    PlayerPrefs::SetInt(Utility::TUTORIALCOMPLETE, tutorialDone);
    // 5 and 7 differ from the kit's value of 1, so an overwrite can be told from values left
    // alone.
    PlayerPrefs::SetInt(Utility::HEALTHKIT, 5);
    PlayerPrefs::SetInt(Utility::GRANADE, 7);
    intro.tw->StartStory();
    intro.sim.Run(0.2);
    intro.tw->PlayNextScene();
    // Two seconds is far below the 65 s wait, so the skip must go to the menu directly.
    EXPECT_TRUE(intro.sim.RunUntil([&] { return intro.menuLoaded; }, 2));
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::HEALTHKIT, 0), tutorialDone ? 5 : 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::GRANADE, 0), tutorialDone ? 7 : 1);
    EXPECT_FALSE(intro.ended) << "the skip stops the story";
  }
}

TEST(PlainTypewriter, EachEnableAppendsTheStringAgain) {
  test::SimWorld sim;
  GameObject& o = sim.w().CreateObject("t");
  // Inactive while it is set up, so the string is in place before the first enable starts the
  // typing.
  o.SetActive(false);
  o.AddComponent<Text>()->text = ">";
  o.AddComponent<UItextTYpe>()->textstring = "ab";
  o.SetActive(true);
  sim.Run(0.5);
  o.SetActive(false);
  o.SetActive(true);
  sim.Run(0.5);
  EXPECT_EQ(o.GetComponent<Text>()->text, ">abab");
}

}  // namespace
