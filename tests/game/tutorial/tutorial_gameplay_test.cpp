// The level manager in the tutorial scene: a live tutorial controller makes it skip its own
// set-up, and kills there never win (nor pay) a level; its HUD side still reports to the lesson.
#include <gtest/gtest.h>

#include "game/state/Utility.h"
#include "game/tutorial/TutorialController.h"
#include "tests/game/levelplay/level_world.h"

using level_test::LevelWorld;
using MC = MissionController;

namespace {

TEST(TutorialGameplay, LevelSetUpStandsAsideAndKillsDoNotWin) {
  LevelWorld lw;
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 3, 100}}));
  lw.BuildScene();
  ash::PlayerPrefs::SetInt(Utility::GRANADE, 2);
  ash::PlayerPrefs::SetInt(Utility::HEALTHKIT, 1);
  auto* tc = lw.w().CreateObject("TutorialController").AddComponent<TutorialController>();
  int selected = 0, boosts = 0;
  lw.StartLevel();
  ASSERT_TRUE(TutorialController::instance);
  lw.gp->selectBomb.Add(&selected, [&](int n) { selected = n; });
  lw.gp->Usehealthboost.Add(&boosts, [&] { ++boosts; });

  EXPECT_EQ(lw.player->transform().GetChild(0)->childCount(), 0);  // no weapons created
  EXPECT_EQ(lw.inventory->GetUnitCount(*lw.grenade), 0);           // no grenades given
  lw.Run(5);
  EXPECT_TRUE(lw.Zombies().empty());  // no waves

  lw.gp->CountZombieDeath(MC::MaleZombie);
  lw.Run(7);
  EXPECT_FALSE(lw.gp->completeScene);
  EXPECT_FALSE(lw.gp->wintext->activeSelf());
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::GOLD, 0), 0);

  // The HUD side works and reports to the lesson.
  lw.gp->SetWeapon(3);
  EXPECT_EQ(selected, 3);
  lw.health->health = 40;
  lw.gp->UseHealthKit();
  EXPECT_EQ(lw.health->health, lw.health->maxHealth);
  EXPECT_EQ(boosts, 1);
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::HEALTHKIT, 0), 0);
  (void)tc;
}

}  // namespace
