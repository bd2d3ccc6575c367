// The tutorial's step machine on a small headless scene: which triggers advance which step, what
// each step shows, freezes and releases, and the end of the lesson.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/remoteconfig/FireBaseController.h"
#include "game/state/Utility.h"
#include "tests/game/tutorial/tutorial_world.h"

using tutorial_test::TutorialWorld;

namespace {

// Plays the lesson in a small world and checks, after each trigger, the step counter, the text,
// which buttons are shown, pulsing or pressable, and what is frozen. tutorialCounter is the state
// the steps share: it starts at -1, and the early or repeated triggers tried here leave it alone.
// Triggers are look drags, crosshair targets, button presses, landings and hits, called directly
// or through Land and Hit. A test calls Build first and then Reach to get to the counter it starts
// from; remote texts have to be present before Build.
TEST(TutorialSteps, IntroFreezesTheLookAndOnlyContinueLeavesIt) {
  TutorialWorld t;
  t.Build();
  EXPECT_EQ(t.tc->tutorialCounter, -1);
  EXPECT_TRUE(t.Shown(t.tc->introObject));
  EXPECT_EQ(t.look->rotationSensitivity, ash::Vec2(0, 0));
  EXPECT_EQ(t.Text(), "text 0");  // written under the intro panel

  t.tc->Tutorial0();  // a drag before continue
  // Zombie 1 is a valid target for this trigger, as the next test shows, so only the counter at -1
  // can be what holds it back.
  t.tc->Tutorial1(*t.zombie1);
  EXPECT_EQ(t.tc->tutorialCounter, -1);

  t.tc->ContinueButtonClicekd();
  EXPECT_EQ(t.tc->tutorialCounter, 0);
  EXPECT_TRUE(t.Shown(t.tc->textTutorial));
  EXPECT_FALSE(t.Shown(t.tc->introObject));
  EXPECT_EQ(t.look->rotationSensitivity, ash::Vec2(0.1f, 0.1f));

  t.tc->ContinueButtonClicekd();  // counters 0..8 ignore continue
  t.tc->Tutorial0();
  // Continue and Tutorial0 were both called at counter 0; ending at 1 and not 2 shows that only
  // one of them counted.
  EXPECT_EQ(t.tc->tutorialCounter, 1);
  EXPECT_EQ(t.Text(), "text 1");
}

TEST(TutorialSteps, CrosshairStepsNeedAStandingZombie) {
  TutorialWorld t;
  t.Build();
  t.Reach(1);
  t.tc->Tutorial1(*t.wall);  // layer 0
  EXPECT_EQ(t.tc->tutorialCounter, 1);

  // The same call that the wall failed now steps on and freezes the scene: the game is paused, the
  // look sensitivity is 0 and the zombie's animation stands still. The pulsing attack button is
  // the way out.
  t.tc->Tutorial1(*t.zombie1);
  EXPECT_EQ(t.tc->tutorialCounter, 2);
  EXPECT_TRUE(t.Paused());
  EXPECT_EQ(t.look->rotationSensitivity, ash::Vec2(0, 0));
  EXPECT_TRUE(t.Shown(t.tc->attackButton));
  EXPECT_TRUE(t.Pulsing(t.tc->attackButton));
  EXPECT_FALSE(t.Shown(t.tc->draagImage));
  EXPECT_EQ(t.AnimSpeed(t.zombie1), 0.0f);

  t.Reach(4);
  t.tc->Tutorial6(*t.wall);
  EXPECT_EQ(t.tc->tutorialCounter, 4);
  // zombie 1 still lying there (its death delay) is not the zombie to find.
  ash::GameObject* dying = t.Zombie("dying", true, 0);
  // Health is set to 0 by hand while the object stays in the scene. Tutorial6 has to refuse it and
  // then accept zombie 2, so being a zombie is not enough.
  dying->GetComponent<DamageHandler_Zombie>()->health = 0;
  t.tc->Tutorial6(*dying);
  EXPECT_EQ(t.tc->tutorialCounter, 4);
  t.tc->Tutorial6(*t.zombie2);
  EXPECT_EQ(t.tc->tutorialCounter, 5);
  EXPECT_TRUE(t.Paused());
  EXPECT_TRUE(t.Shown(t.tc->zoombutton));
  EXPECT_EQ(t.AnimSpeed(t.zombie2), 0.0f);
}

// The first hit moves the counter from 2 to 3 whether or not it kills. The reload button waits for
// the death: 100 damage brings it up at once, while 4 damage leaves the zombie frozen until a
// second hit. That second hit does not move the counter; only reloading goes on to 4.
TEST(TutorialSteps, FirstHitOnZombieOne) {
  struct Case {
    const char* name;
    float firstHit;
    bool reloadAtOnce;
  };
  for (const Case c : {Case{"a killing hit shows reload at once", 100, true},
                       Case{"a survived hit waits for the kill", 4, false}}) {
    SCOPED_TRACE(c.name);
    TutorialWorld t;
    t.Build();
    t.Reach(2);
    // Firing lifts the pause that step 2 set, before the hit arrives.
    t.tc->FireFromTutorial();
    EXPECT_FALSE(t.Paused());
    t.Hit(t.zombie1, c.firstHit);
    EXPECT_EQ(t.tc->tutorialCounter, 3);
    EXPECT_EQ(t.Text(), "text 3");
    EXPECT_EQ(t.look->rotationSensitivity, ash::Vec2(0.1f, 0.1f));
    EXPECT_EQ(t.Shown(t.tc->reloadButton), c.reloadAtOnce);
    if (!c.reloadAtOnce) {
      EXPECT_EQ(t.AnimSpeed(t.zombie1), 0.0f);  // still frozen
      t.Hit(t.zombie1, 100);
    }
    EXPECT_TRUE(t.Shown(t.tc->reloadButton));
    EXPECT_TRUE(t.Pulsing(t.tc->reloadButton));
    EXPECT_FALSE(t.Interactable(t.tc->attackButton));
    EXPECT_EQ(t.tc->tutorialCounter, 3);

    t.tc->ReloadFromTutorial();
    EXPECT_EQ(t.tc->tutorialCounter, 4);
    EXPECT_TRUE(t.zombie2->activeSelf());  // its train entrance starts
    EXPECT_FALSE(t.Interactable(t.tc->reloadButton));
  }
}

TEST(TutorialSteps, ZombieTwoLandsAndTheMapLessonRuns) {
  TutorialWorld t;
  t.Build();
  t.Reach(4);
  t.Land(t.zombie2);
  EXPECT_TRUE(t.Shown(t.tc->tutorailMAp));
  EXPECT_TRUE(t.Pulsing(t.tc->minimap));
  t.zombie2->GetComponent<zombiepathfind>()->SetEnabled(true);  // walking after its landing
  // Stops just after the 5 s mark, where the zombie is frozen but the map is still shown. The
  // second run reaches 10.1 s, by when the map has closed.
  t.w().RunFor(5.1);
  EXPECT_FALSE(t.PursuitOn(t.zombie2));  // frozen after 5 s
  EXPECT_TRUE(t.Shown(t.tc->tutorailMAp));
  // Hidden by hand, so that finding it shown later proves the end of the map lesson brought it
  // back.
  t.tc->draagImage->SetActive(false);
  t.w().RunFor(5.0);
  EXPECT_FALSE(t.Shown(t.tc->tutorailMAp));
  EXPECT_TRUE(t.Shown(t.tc->draagImage));
  EXPECT_EQ(t.tc->tutorialCounter, 4);  // the lesson still waits for the crosshair
}

TEST(TutorialSteps, ZoomTwiceStopsZoomingWithoutRepeatingTheStep) {
  TutorialWorld t;
  t.Build();
  t.Reach(5);
  t.tc->ZoomFromTutorial();
  EXPECT_EQ(t.tc->tutorialCounter, 6);
  EXPECT_TRUE(t.events->zoom.Active());
  EXPECT_FALSE(t.Paused());
  EXPECT_EQ(t.Text(), "text 6");
  EXPECT_FALSE(t.Interactable(t.tc->zoombutton));
  EXPECT_TRUE(t.Interactable(t.tc->attackButton));

  // Each press toggles the zoom, on, off and on again, while the counter stays at 6 after the
  // first one.
  t.tc->ZoomFromTutorial();
  EXPECT_FALSE(t.events->zoom.Active());
  EXPECT_EQ(t.tc->tutorialCounter, 6);
  t.tc->ZoomFromTutorial();  // zooming again is not step 7 again
  EXPECT_TRUE(t.events->zoom.Active());
  EXPECT_EQ(t.tc->tutorialCounter, 6);
}

TEST(TutorialSteps, GrenadeLessonCountsOnlyItsOwnZombies) {
  TutorialWorld t;
  t.Build();
  t.Reach(6);
  t.Hit(t.zombie2, 1);  // any hit on zombie 2 starts the lesson zombies
  EXPECT_FALSE(t.Interactable(t.tc->attackButton));
  EXPECT_FALSE(t.Shown(t.tc->textTutorial));
  EXPECT_EQ(t.Text(), "");
  EXPECT_EQ(t.tc->counterZombieKillbomb, 0);  // not a lesson zombie's hit
  // The lesson zombies appear one after another: at 1.1 s the first is active and the second is
  // not, and by 3.1 s all three are.
  t.w().RunFor(1.1);
  EXPECT_TRUE(t.bomb[0]->activeSelf());
  EXPECT_FALSE(t.bomb[1]->activeSelf());
  t.w().RunFor(2.0);
  for (auto* z : t.bomb) EXPECT_TRUE(z->activeSelf());

  t.Land(t.bomb[0]);
  t.Land(t.bomb[1]);
  EXPECT_EQ(t.tc->tutorialCounter, 6);
  // Pursuit is switched on for all three, so finding it off after the third landing shows that the
  // step froze them, including those that had landed earlier.
  for (auto* z : t.bomb) z->GetComponent<zombiepathfind>()->SetEnabled(true);
  t.Land(t.bomb[2]);  // the third landing
  EXPECT_EQ(t.tc->tutorialCounter, 7);
  EXPECT_EQ(t.Text(), "text 7");
  EXPECT_TRUE(t.Shown(t.tc->weaponBase));
  EXPECT_TRUE(t.Pulsing(t.tc->granade));
  for (auto* z : t.bomb) {
    EXPECT_FALSE(t.PursuitOn(z));
    EXPECT_EQ(t.AnimSpeed(z), 0.0f);
  }
  t.Land(t.bomb[0]);  // later landings change nothing
  EXPECT_EQ(t.tc->tutorialCounter, 7);

  // Choosing a weapon is what steps from 7 to 8 and makes the attack button pressable again, which
  // the grenade throw needs.
  t.tc->Tutorial10(3);
  EXPECT_EQ(t.tc->tutorialCounter, 8);
  EXPECT_EQ(t.Text(), "text 8");
  EXPECT_TRUE(t.Interactable(t.tc->attackButton));
  EXPECT_FALSE(t.Pulsing(t.tc->granade));
  t.tc->Tutorial10(1);  // a second selection does not step on
  EXPECT_EQ(t.tc->tutorialCounter, 8);
}

TEST(TutorialSteps, ThirdGrenadeHitBranchesOnThePlayersHealth) {
  for (const bool hurt : {false, true}) {
    SCOPED_TRACE(hurt ? "hurt" : "full health");
    TutorialWorld t;
    t.Build();
    t.Reach(8);
    // Has to be set before the third hit, which is where the health decides the branch. At 60 the
    // health kit is offered first; at full health the lesson goes straight to the closing panel.
    if (hurt) t.health->health = 60;
    t.Hit(t.bomb[0], 5);
    t.Hit(t.bomb[1], 5);
    EXPECT_EQ(t.tc->tutorialCounter, 8);
    // Two hits leave the counter at 8 and the third moves it to 9, in both branches.
    t.Hit(t.bomb[2], 5);
    EXPECT_EQ(t.tc->tutorialCounter, 9);
    EXPECT_FALSE(t.Interactable(t.tc->attackButton));
    if (hurt) {
      EXPECT_EQ(t.Text(), "text 9");
      EXPECT_TRUE(t.Shown(t.tc->healthBosster));
      EXPECT_TRUE(t.Pulsing(t.tc->healthBosster));
      EXPECT_FALSE(t.Shown(t.tc->introObject));
      t.tc->Tutorial12();  // the health kit was used
    } else {
      EXPECT_FALSE(t.Shown(t.tc->healthBosster));
      EXPECT_FALSE(t.Shown(t.tc->textTutorial));
    }
    // Both branches meet here: using the kit leads to the same closing panel that full health
    // reaches directly.
    EXPECT_EQ(t.Text(), "");
    EXPECT_TRUE(t.Shown(t.tc->introObject));
    EXPECT_EQ(t.tc->introText->text, "YOU HAVE SUCCESSFULLY SURVIVED");
    t.Hit(t.bomb[0], 1);  // a fourth hit does nothing
    EXPECT_EQ(t.tc->tutorialCounter, 9);
  }
}

TEST(TutorialSteps, FinalContinueStoresCompletionAndLoadsTheFirstMission) {
  TutorialWorld t;
  t.Build();
  const std::string trace = (std::filesystem::temp_directory_path() / "ashgrave-tutorial-steps.jsonl").string();
  // Opened before Reach, so the trace also holds the first change, from -1 to 0.
  ASSERT_TRUE(t.w().trace.Open(trace));
  t.Reach(8);
  for (auto* z : t.bomb) t.Hit(z, 5);
  ASSERT_EQ(t.tc->tutorialCounter, 9);
  t.tc->ContinueButtonClicekd();
  t.tc->ContinueButtonClicekd();  // a second press while the panel leaves
  EXPECT_FALSE(t.Shown(t.tc->introObject));
  // Runs of 1.9 s and then 0.2 s bracket a delay of about 2 s: nothing is stored or loaded before
  // it, and both have happened by 2.1 s. The single loaded scene also shows that the second press
  // did not start another load.
  t.w().RunFor(1.9);
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::TUTORIALCOMPLETE, 0), 0);
  EXPECT_TRUE(t.loadedScenes.empty());
  t.w().RunFor(0.2);
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::TUTORIALCOMPLETE, 0), 1);
  EXPECT_EQ(t.loadedScenes, std::vector<std::string>{"ZombieBg1"});

  // Every counter change was traced, in order.
  t.w().trace.Close();
  // The trace holds one JSON object per line; other events are skipped and only the step counters
  // are collected.
  std::ifstream in(trace);
  std::vector<int> counters;
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["event"] == "tutorial_step") counters.push_back(e["counter"].get<int>());
  }
  EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(TutorialSteps, RemoteTextsReplaceTheAuthoredOnesEntryByEntry) {
  // The controller has to exist before Build, since the texts are checked right after it. Its list
  // has two entries, so index 2 keeps the authored text.
  TutorialWorld t;
  // The remote texts as a fetch left them (no service in this world: the controller only holds them).
  t.w().CreateObject("FireBaseController").AddComponent<FireBaseController>()->tutorialstringList = {"remote 0",
                                                                                                   "remote 1"};
  t.Build();
  EXPECT_EQ(t.tc->TutorialString[0], "remote 0");
  EXPECT_EQ(t.tc->TutorialString[1], "remote 1");
  EXPECT_EQ(t.tc->TutorialString[2], "text 2");
  EXPECT_EQ(t.Text(), "remote 0");
}

}  // namespace
