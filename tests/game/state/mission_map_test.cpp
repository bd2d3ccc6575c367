// The mission map: mission buttons, quick play and the objective page.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/state/Level.h"
#include "game/state/Level_map_controller.h"
#include "game/state/MenuHooks.h"
#include "game/state/MissionMApController.h"
#include "game/state/Utility.h"
#include "tests/game/state/state_world.h"

using ash::PlayerPrefs;
using MC = MissionController;

namespace {

// Drives the mission buttons, quick play and the objective page in a simulated world whose
// controller holds three missions of ten levels. Progress goes in through PlayerPrefs, a press or
// the page's own start call runs the code under test, and the results are read from the
// controller's current objective, the UI texts and the active flags. The two menu hooks are
// replaced by counters, so opening a page shows as a number going up. The page fixture extends the
// button fixture and needs its set-up to run first, because that creates the controller and the
// catalogue.
struct MissionMap : ::testing::Test {
  state_test::StateWorld sim;
  MC* controller = nullptr;
  int mapOpened = 0;
  int weaponPageOpened = 0;

  void SetUp() override {
    controller = &sim.AddController();
    controller->allmissionObjective = state_test::SmallCatalogue(3, 10);
    MenuHooks::playButtonClickedMissionMap = [this] { ++mapOpened; };
    MenuHooks::weaponButtonClicked = [this] { ++weaponPageOpened; };
  }
  void TearDown() override {
    // The hooks outlive the fixture and their lambdas capture it, so a button pressed by a later
    // test would otherwise count into a destroyed object.
    MenuHooks::playButtonClickedMissionMap = nullptr;
    MenuHooks::weaponButtonClicked = nullptr;
  }

  // A mission button as the menu scene builds it: object named by the number, image and text.
  Level& AddButton(int missionNo) {
    ash::GameObject& o = sim.w().CreateObject(std::to_string(missionNo));
    o.AddComponent<ash::Image>();
    o.SetActive(false);  // wired first, enabled with the page
    // Added while the object is inactive, so the mission number and the text are in place when the
    // button is enabled. The tests read its state straight after AddButton, so progress has to be
    // stored before this call.
    Level* level = o.AddComponent<Level>();
    level->MissionNo = missionNo;
    level->levelText = sim.w().CreateObject("text", &o.transform()).AddComponent<ash::Text>()->self<ash::Text>();
    o.SetActive(true);
    return *level;
  }
  static void SetProgress(int m, int unlocked, int current, int completed) {
    PlayerPrefs::SetInt(Utility::MissionUnlockedKey(m), unlocked);
    PlayerPrefs::SetInt(Utility::CurrentLevelKey(m), current);
    PlayerPrefs::SetInt(Utility::MissionCompletedKey(m), completed);
  }
};

TEST_F(MissionMap, UnlockedButtonShowsProgressAndChoosesItsCurrentLevel) {
  SetProgress(2, 1, 3, 0);
  Level& button = AddButton(2);
  EXPECT_TRUE(button.isUnlocked);
  EXPECT_TRUE(button.gameObject().activeSelf());
  // The 3 is the stored current level; the 10 matches the length of the mission's level list in
  // the catalogue.
  EXPECT_EQ(button.levelText->text, "3/10");
  EXPECT_EQ(button.gameObject().GetComponent<ash::Image>()->color, ash::Color::white());

  button.ClickButton();
  EXPECT_EQ(controller->currentmissionObjective.missionNo, 2);
  EXPECT_EQ(controller->currentmissionObjective.levelNo, 3);
  EXPECT_EQ(mapOpened, 1);
}

TEST_F(MissionMap, LockedButtonHidesItselfAndShowsOnceUnlocked) {
  // Nothing is stored for mission 3, which counts as locked. AddButton activates the object last,
  // so finding it inactive means the button switched itself off.
  Level& button = AddButton(3);
  EXPECT_FALSE(button.isUnlocked);
  EXPECT_FALSE(button.gameObject().activeSelf());

  SetProgress(3, 1, 1, 0);  // unlocked during a level; the map is shown again
  // Activation is the only thing that happens between the store changing and the checks, so the
  // button has to read its progress again whenever it is enabled, not just once.
  button.gameObject().SetActive(true);
  EXPECT_TRUE(button.isUnlocked);
  EXPECT_TRUE(button.gameObject().activeSelf());
  EXPECT_EQ(button.levelText->text, "1/10");
}

TEST_F(MissionMap, CompletedMissionIsGreenAndIgnoresPresses) {
  SetProgress(1, 1, 10, 1);
  // Chooses mission 2 first, so that a press on mission 1 that got through would be visible as a
  // changed choice. This call does not itself open the map, which is why the count stays 0.
  controller->LevelButtonClicked(2, 1);
  Level& button = AddButton(1);
  EXPECT_EQ(button.gameObject().GetComponent<ash::Image>()->color, (ash::Color{0, 1, 0, 1}));
  EXPECT_EQ(button.levelText->text, "10/10");
  button.ClickButton();
  EXPECT_EQ(controller->currentmissionObjective.missionNo, 2) << "the choice is unchanged";
  EXPECT_EQ(mapOpened, 0);
}

TEST_F(MissionMap, QuickPlayTakesTheFirstMissionNotCompletedEvenIfLocked) {
  SetProgress(1, 1, 10, 1);
  SetProgress(2, 1, 10, 1);
  // Locked, not completed and at level 4: landing on mission 3, level 4 shows that quick play goes
  // by the completed flag and not by the unlocked one.
  SetProgress(3, 0, 4, 0);
  auto* quick = sim.w().CreateObject("QuickPlay").AddComponent<Level_map_controller>();
  quick->QuickPLayButtonClick();
  EXPECT_EQ(controller->currentmissionObjective.missionNo, 3);
  EXPECT_EQ(controller->currentmissionObjective.levelNo, 4);
  EXPECT_EQ(mapOpened, 1);

  // Every mission completed: nothing new is chosen, the page still opens.
  PlayerPrefs::SetInt(Utility::MissionCompletedKey(3), 1);
  // Differs from the earlier quick play result of mission 3, level 4, so a choice left alone can
  // be told from one made again.
  controller->LevelButtonClicked(1, 2);
  quick->QuickPLayButtonClick();
  EXPECT_EQ(controller->currentmissionObjective.missionNo, 1);
  EXPECT_EQ(controller->currentmissionObjective.levelNo, 2);
  EXPECT_EQ(mapOpened, 2);
}

TEST_F(MissionMap, NeverOpenedMissionStartsAtItsFirstLevel) {
  // Current level 0 names no level; the first one is taken instead of reading outside the list.
  SetProgress(1, 1, 2, 1);
  auto* quick = sim.w().CreateObject("QuickPlay").AddComponent<Level_map_controller>();
  quick->QuickPLayButtonClick();
  // Mission 1 is completed, so quick play moves on to mission 2, for which no key was written.
  EXPECT_EQ(controller->currentmissionObjective.missionNo, 2);
  EXPECT_EQ(controller->currentmissionObjective.levelNo, 1);
}

// Adds an objective page with one group and one picture per zombie kind and one picture per weapon
// type. The lists are filled in enum order, because the tests compare the index of an active entry
// with the enum value.
struct ObjectivePage : MissionMap {
  MissionMApController* page = nullptr;
  std::vector<ash::Text*> counts;

  void SetUp() override {
    MissionMap::SetUp();
    ash::GameObject& root = sim.w().CreateObject("MissionObjective");
    page = root.AddComponent<MissionMApController>();
    auto text = [&](const char* name, ash::GameObject& parent) {
      return sim.w().CreateObject(name, &parent.transform()).AddComponent<ash::Text>()->self<ash::Text>();
    };
    for (int k = 0; k < MC::kZombieTypeCount; ++k) {
      ash::GameObject& group = sim.w().CreateObject("group" + std::to_string(k), &root.transform());
      // The icon comes first, so the count text is the group's second child. counts[k] keeps that
      // text so the tests can read it directly.
      sim.w().CreateObject("icon", &group.transform());
      counts.push_back(text("count", group).get());
      page->objectiveGroup.push_back(group.self());
      page->zombieCHaracterlist.push_back(sim.w().CreateObject("zombie", &root.transform()).self());
    }
    for (int w = 0; w < MC::kWeaponTypeCount; ++w)
      page->recomendedweapon.push_back(sim.w().CreateObject("weapon", &root.transform()).self());
    page->goldText = text("gold", root);
    page->cashText = text("cash", root);
    page->missionNo = text("mission", root);
    page->levelNo = text("level", root);
    page->statWeapon = text("status", root);
    page->gunNAmeText = text("gun", root);
  }
  // Rewrites mission 2, level 3 (list indexes 1 and 2) before choosing it, then starts the page.
  // Repeated calls reuse the same page, which brings out anything left over from the level shown
  // before.
  void Show(std::vector<MC::ZombieInfo> zombies, MC::WeaponType weapon = MC::Pistol) {
    MC::LevelObjective& l = controller->allmissionObjective[1].levelObjectiveList[2];
    l.zombieinfo = std::move(zombies);
    l.suggestedWeapon = weapon;
    l.suggestedZombie = MC::DoctorZombie;
    controller->LevelButtonClicked(2, 3);
    page->StartMissionControlScene();
  }
  // Gives the indexes of the active entries in rising order, whatever order the level lists its
  // zombies in.
  std::vector<int> Shown(const std::vector<ash::Ref<ash::GameObject>>& list) {
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->activeSelf()) out.push_back(int(i));
    return out;
  }
};

TEST_F(ObjectivePage, ShowsExactlyTheGroupsOfTheLevelShownLast) {
  for (auto& g : page->objectiveGroup) g->SetActive(true);  // as authored
  Show({{MC::LadyZombie, 3, 90}, {MC::SkeletonZombie, 2, 120}});
  EXPECT_EQ(Shown(page->objectiveGroup), (std::vector<int>{1, 2}));
  // Groups 1 and 2 are still on from the call before and have to go off, while 0 and 5 come on.
  Show({{MC::MaleZombie, 4, 100}, {MC::LadyZombie1, 6, 110}});
  EXPECT_EQ(Shown(page->objectiveGroup), (std::vector<int>{0, 5}));
  EXPECT_EQ(counts[0]->text, "4");
  EXPECT_EQ(counts[5]->text, "6");

  Show({{MC::MaleZombie, 4, 100}, {MC::DogZombie, 1, 80}, {MC::MaleZombie, 7, 100}});
  EXPECT_EQ(counts[0]->text, "7") << "a kind listed twice shows its later count";
}

TEST_F(ObjectivePage, FillsTextsAndSuggestions) {
  Show({{MC::MaleZombie, 4, 100}}, MC::RocketLauncher);
  EXPECT_EQ(page->missionNo->text, "MISSION :2");
  EXPECT_EQ(page->levelNo->text, "LEVEL :3");
  // SmallCatalogue pays 100 * 2 + 3 = 203 gold and 10 * 2 + 3 = 23 cash for mission 2, level 3;
  // Show leaves both values alone.
  EXPECT_EQ(page->goldText->text, "203");
  EXPECT_EQ(page->cashText->text, "23");
  EXPECT_EQ(page->gunNAmeText->text, "Rk-4");
  EXPECT_EQ(page->statWeapon->text, "BUY");
  EXPECT_EQ(Shown(page->recomendedweapon), (std::vector<int>{MC::RocketLauncher}));
  EXPECT_EQ(Shown(page->zombieCHaracterlist), (std::vector<int>{MC::DoctorZombie}));
}

TEST_F(ObjectivePage, WeaponButtonOpensTheWeaponPageUnlessEquipped) {
  auto& weapons = controller->playerInfo.weaponList;
  const struct {
    MC::WeaponStatus status;
    int opened;
  } cases[] = {{MC::BUY, 1}, {MC::EQUIP, 1}, {MC::EQUIPPED, 0}};
  for (const auto& c : cases) {
    // Set before Show, because the page takes its status text from the weapon list when it starts.
    weapons[MC::Rifle].weaponstatus = c.status;
    Show({{MC::MaleZombie, 4, 100}}, MC::Rifle);
    EXPECT_EQ(page->statWeapon->text, MC::WeaponStatusName(c.status));
    // Reset for each case, so the expected number counts this one press.
    weaponPageOpened = 0;
    page->Buy();
    EXPECT_EQ(weaponPageOpened, c.opened) << page->statWeapon->text;
  }
}

}  // namespace
