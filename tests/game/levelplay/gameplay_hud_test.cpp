// HUD side: weapon selection and the grenade popup, the automatic switch on an empty magazine,
// health kits, the in-level shop, pause and the stored sensitivity.
#include <gtest/gtest.h>

#include "game/state/Utility.h"
#include "tests/game/levelplay/level_world.h"

using ash::PlayerPrefs;
using level_test::LevelWorld;
using MC = MissionController;

namespace {

// Drives a started level through its HUD and records what that HUD reports. The grenade count is
// stored before the scene is built, so the level set-up already finds it. The listener is attached
// only after StartLevel, so anything reported during set-up stays out of `selections`, and each
// list holds just what the test itself caused.
struct Hud : LevelWorld {
  std::vector<int> selections;  // what selectBomb reported
  explicit Hud(int storedGrenades = 2) {
    PlayerPrefs::SetInt(Utility::GRANADE, storedGrenades);
    SetUpCampaign(Level(1, 1, {{MC::MaleZombie, 1, 100}}));
    mc->playerInfo.primaryweapon.weapontype = MC::Pistol;
    mc->playerInfo.secondaryweapon.weapontype = MC::Rifle;
    BuildScene();
    StartLevel();
    gp->selectBomb.Add(this, [this](int n) { selections.push_back(n); });
  }
  // Gives the 1-based slot whose highlight is on, 0 when none is, and -1 as soon as a second one
  // is on, so a highlight left behind on the old slot cannot pass for a valid answer.
  int Highlighted() const {
    int shown = 0;
    for (size_t i = 0; i < gp->weaponSelectedList.size(); ++i)
      if (gp->weaponSelectedList[i]->gameObject().activeSelf()) shown = shown ? -1 : int(i) + 1;
    return shown;
  }
  void SetUnits(const ash::fps::UnitTypePtr& type, int n) {
    // Emptying the stock first makes the result exactly n, whatever the level set-up put in.
    inventory->RemoveUnits(*type, inventory->GetUnitCount(*type));
    inventory->AddUnits(type, n);
  }
};

TEST(GameplayHud, SelectingAWeaponMovesTheHighlightAndTellsListeners) {
  struct Case {
    int stored, number;
    bool popup;
    int highlight;
  } cases[] = {
      {2, 1, false, 1},
      {2, 2, false, 2},
      {2, 3, false, 3},  // grenade units left in the inventory do not matter, the stored count does
      {0, 3, true, 0},
  };
  for (const Case& c : cases) {
    // A fresh level per case, since the popup, the pause and the recorded selections would carry
    // over into the next one.
    Hud hud(c.stored);
    hud.SetUnits(hud.grenade, 0);
    hud.gp->SetWeapon(c.number);
    EXPECT_EQ(hud.gp->granadePopup->activeSelf(), c.popup) << c.stored << "/" << c.number;
    EXPECT_EQ(hud.kit().paused(), c.popup);
    EXPECT_EQ(hud.Highlighted(), c.highlight);
    EXPECT_EQ(hud.selections, c.popup ? std::vector<int>{} : std::vector<int>{c.number});
  }
}

TEST(GameplayHud, EmptyMagazineSwitchesToAWeaponThatCanStillFire) {
  struct Case {
    // Reported 2 with P 5 and S 0 goes to slot 1; with P empty too it falls through to the
    // grenade, 3. With S 5 the reported weapon can still reload, so nothing is selected. The last
    // row reports 7, which is no slot, and must be ignored.
    int reported, P, S, G, selected;  // 0: nothing selected
  } cases[] = {
      {2, 5, 0, 1, 1}, {2, 0, 0, 1, 3}, {2, 0, 0, 0, 0}, {2, 5, 5, 1, 0},
      {1, 0, 5, 1, 2}, {1, 0, 0, 2, 3}, {1, 5, 0, 1, 0}, {7, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // The default of two stored grenades matters here: with none stored, choosing slot 3 would
    // open the popup instead of reporting a selection.
    Hud hud;
    hud.SetUnits(hud.ammo[MC::Pistol], c.P);
    hud.SetUnits(hud.ammo[MC::Rifle], c.S);
    hud.SetUnits(hud.grenade, c.G);
    hud.inventory->currentWeaponDepleted.Invoke(c.reported);  // as the kit reports a dry magazine
    EXPECT_EQ(hud.selections, c.selected ? std::vector<int>{c.selected} : std::vector<int>{})
        << "reported " << c.reported << " P " << c.P << " S " << c.S << " G " << c.G;
  }
}

TEST(GameplayHud, HealthKitRestoresHealthOrOffersTheShop) {
  struct Case {
    int kits;
    float health;
    float healthAfter;
    int kitsAfter;
    bool popup;
  } cases[] = {
      {2, 40, 100, 1, false},
      {1, 40, 100, 0, false},
      {2, 100, 100, 2, false},  // full health: nothing used
      {0, 40, 40, 0, true},
  };
  for (const Case& c : cases) {
    Hud hud;
    PlayerPrefs::SetInt(Utility::HEALTHKIT, c.kits);
    hud.health->health = c.health;
    hud.gp->UseHealthKit();
    EXPECT_FLOAT_EQ(hud.health->health, c.healthAfter) << c.kits << "/" << c.health;
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::HEALTHKIT, -1), c.kitsAfter);
    EXPECT_EQ(hud.gp->medikitPopup->activeSelf(), c.popup);
    EXPECT_EQ(hud.kit().paused(), c.popup);
    if (c.kitsAfter != c.kits) {
      EXPECT_EQ(hud.gp->healthKItText->text, std::to_string(c.kitsAfter));
    }
  }
  Hud hud;
  hud.health->health = 50;
  // The bar is refreshed by running frames, not by the assignment: 50 of 100 health fills half of
  // it.
  hud.w().RunFor(0.05);
  EXPECT_FLOAT_EQ(hud.gp->healthBar->fillAmount, 0.5f);
}

TEST(GameplayHud, PopupShopAndBackKeepTheGamePausedUntilLeft) {
  Hud hud(0);
  // With no grenades stored this opens the popup and pauses the game.
  hud.gp->SetWeapon(3);
  ASSERT_TRUE(hud.kit().paused());
  hud.gp->ClosePopup();
  EXPECT_FALSE(hud.gp->granadePopup->activeSelf());
  EXPECT_FALSE(hud.kit().paused());

  hud.gp->SetWeapon(3);
  // The shop takes over from the popup, and the pause must survive the change of page.
  hud.gp->OpenShop();
  EXPECT_FALSE(hud.gp->granadePopup->activeSelf());
  EXPECT_TRUE(hud.gp->shopPage->activeSelf());
  EXPECT_TRUE(hud.kit().paused());
  PlayerPrefs::SetInt(Utility::GRANADE, 2);  // bought in the shop
  hud.SetUnits(hud.grenade, 1);
  hud.gp->BackShopGameplay();
  // One unit left plus the two stored gives 3; overwriting the count would give 2.
  EXPECT_EQ(hud.inventory->GetUnitCount(*hud.grenade), 3) << "the stored count is added to the units left";
  EXPECT_FALSE(hud.gp->shopPage->activeSelf());
  EXPECT_FALSE(hud.kit().paused());
}

TEST(GameplayHud, PauseButtonTogglesPauseAndMenu) {
  Hud hud;
  hud.gp->PauseButtonClicked();
  EXPECT_TRUE(hud.gp->paused);
  EXPECT_TRUE(hud.kit().paused());
  EXPECT_TRUE(hud.gp->pauseMenu->activeSelf());
  hud.gp->PauseButtonClicked();
  EXPECT_FALSE(hud.gp->paused);
  EXPECT_FALSE(hud.kit().paused());
  EXPECT_FALSE(hud.gp->pauseMenu->activeSelf());
}

TEST(GameplayHud, SensitivityIsRestoredAtLevelStartAndStoredOnChange) {
  {
    // The inner scope ends this level before the next is built, because the level manager is
    // reached through the shared Gameplay::instance.
    Hud fresh;
    EXPECT_FLOAT_EQ(fresh.gp->sensitivitySlider->value(), 0.1f) << "default";
  }
  LevelWorld lw;
  // A bare LevelWorld is used because Hud starts its level inside the constructor, which would
  // leave no moment to store a value between creating the world and starting the level.
  PlayerPrefs::SetFloat(Utility::SENSITIVITY, 0.7f);
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 1, 100}}));
  lw.BuildScene();
  lw.StartLevel();
  EXPECT_FLOAT_EQ(lw.gp->sensitivitySlider->value(), 0.7f);
  lw.gp->sensitivitySlider->SetValue(0.4f);
  // Called by hand after moving the slider; the one slider value goes to both axes and into the
  // store.
  lw.gp->Setsensityvity();
  EXPECT_EQ(lw.gp->uITouchController->rotationSensitivity, ash::Vec2(0.4f, 0.4f));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Utility::SENSITIVITY, 0), 0.4f);
}

}  // namespace
