// The economy pages as the menu and the level build them: their named buttons reach the
// controllers.
#include <gtest/gtest.h>

#include "game/economy/QuestController.h"
#include "game/economy/ShopController.h"
#include "game/levelplay/Gameplay.h"
#include "game/scenes/EconomyPages.h"
#include "game/scenes/UiBuild.h"
#include "tests/game/economy/economy_world.h"

using economy_test::EconomyWorld;
using ash::PlayerPrefs;
using MC = MissionController;

namespace {

// Builds the menu's economy pages on one canvas and works them as a player would, by pressing
// buttons found by name, then reads the outcome from the stored preferences and the controllers'
// texts. Build has to come before any Press, since it launches the world, creates the pages and
// runs the frame that starts their components. The level shop test skips Build and puts together
// the few gameplay objects that its page needs.
struct Pages : EconomyWorld {
  PageObjects equipment, weapon, shop, quest;
  void Build(int gold, int cash) {
    Launch(gold, cash, false);
    ash::GameObject& canvas = ui::Canvas(w(), "MenuCanvas");
    equipment = BuildEquipmentPage(w(), canvas);
    // The leading :: selects the free function at global scope.
    weapon = ::BuildWeaponPage(w(), canvas);
    shop = BuildShopPage(w(), canvas);
    quest = BuildQuestPage(w(), canvas);
    w().Frame();
  }
  // Gives null both when no object has the name and when the object has no Button, so one check
  // covers both.
  ash::Button* ButtonNamed(const std::string& name) {
    ash::GameObject* o = w().Find(name);
    return o ? o->GetComponent<ash::Button>() : nullptr;
  }
  void Press(const std::string& name) {
    ash::Button* b = ButtonNamed(name);
    // A failed ASSERT in a helper returns from the helper alone: the click is skipped and the test
    // goes on to its own checks.
    ASSERT_NE(b, nullptr) << name;
    b->Click();
  }
};

TEST(EconomyPages, EveryPageHasItsNamedButtons) {
  Pages p;
  p.Build(0, 0);
  for (const PageObjects* page : {&p.equipment, &p.weapon, &p.shop, &p.quest}) EXPECT_FALSE(page->empty());
  const char* names[] = {"FightButton",   "WeaponsButton",  "EquipmentBackButton", "EquipButton",  "WeaponBackButton",
                         "Weapon1Button", "Weapon5Button",  "GoldTabButton",       "CashTabButton", "ItemsTabButton",
                         "GoldVideoOfferButton", "ShopBackButton",
                         "Quest1Button",  "Quest6Button",   "QuestBackButton"};
  for (const char* n : names) EXPECT_NE(p.ButtonNamed(n), nullptr) << n;
  // The two buy buttons are looked up only once this tab is open, unlike the names above.
  ShopController::instance->OpenUI(2);
  for (const char* n : {"BuyGranadeButton", "BuyHealthKitButton"}) EXPECT_NE(p.ButtonNamed(n), nullptr) << n;
  ASSERT_NE(WeaponSelectionController::instance.get(), nullptr);
  ASSERT_NE(ShopController::instance.get(), nullptr);
}

TEST(EconomyPages, TheWeaponPageButtonsSelectBuyAndEquip) {
  Pages p;
  p.Build(600, 0);
  p.Press("Weapon4Button");
  WeaponSelectionController* ws = WeaponSelectionController::instance.get();
  EXPECT_EQ(ws->nameWeaponNAmeText->text, "Rk-4");
  EXPECT_EQ(ws->weaponstatus->text, "BUY");
  EXPECT_EQ(ws->goldtext->text, "600");
  // The selected weapon's own button is switched off, so it cannot be pressed again while it is
  // shown.
  EXPECT_FALSE(p.ButtonNamed("Weapon4Button")->interactable);

  p.Press("EquipButton");  // buys for 600 gold
  EXPECT_EQ(p.StoredStatus(4), MC::EQUIP);
  EXPECT_EQ(p.StoredGold(), 0);
  EXPECT_EQ(ws->weaponstatus->text, "EQUIP");

  p.Press("EquipButton");  // the replace panel
  p.Press("ReplaceSecondaryButton");
  EXPECT_EQ(PlayerPrefs::GetString(Utility::SECONDARYWEAPON, ""), "GUN4");
  // Weapon 3 ends with the status weapon 4 had between being bought and being equipped: owned, but
  // in no slot.
  EXPECT_EQ(p.StoredStatus(3), MC::EQUIP);
  EXPECT_EQ(p.w().Find("ReplacePanel"), nullptr);
}

TEST(EconomyPages, ShopAndQuestButtonsReachTheirControllers) {
  Pages p;
  // Stored before Build, so the quest page finds the 50 kills when it is made.
  PlayerPrefs::SetInt(Utility::NoOfZombiesKill, 50);
  p.Build(2000, 0);
  ShopController::instance->OpenUI(2);
  p.Press("BuyGranadeButton");
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::GRANADE, 0), 1);
  // The grenade takes all 2000 gold. This leaves nothing for the health kit and sets the zero from
  // which the quest reward is measured below.
  EXPECT_EQ(p.StoredGold(), 0);
  p.Press("BuyHealthKitButton");  // gold is gone now
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::HEALTHKIT, 0), 0);
  EXPECT_NE(p.w().Find("NotEnoughGoldPanel"), nullptr);

  QuestController::instance->StartQuest();
  p.Press("Quest2Button");
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::QuestKey(2), 0), 2);
  // The balance was 0 before the quest button, so any gold here comes from the reward.
  EXPECT_GT(p.StoredGold(), 0);
}

TEST(EconomyPages, TheLevelShopSellsForStoredGold) {
  Pages e;
  // Grenade and health kit cost 2000 each: 4500 - 2000 - 2000 leaves 500, too little for a second
  // kit.
  PlayerPrefs::SetInt(Utility::GOLD, 4500);
  ash::GameObject& gpObj = e.NewObject("Gameplay", false);
  Gameplay* gp = gpObj.AddComponent<Gameplay>();
  gp->healthKItText = e.NewText("HealthKits")->self<ash::Text>();
  // Both globals are pointed at the same hand-made component before the page is built, so a
  // purchase can update the health kit text checked below.
  Gameplay::instance = gp->self<Gameplay>();
  LevelReport::current = gp->self<LevelReport>();
  ash::GameObject& canvas = ui::Canvas(e.w(), "LevelCanvas");
  ash::GameObject& page = ui::Node(e.w(), canvas, "ShopPage", ui::Place::Fill());
  BuildLevelShopContents(e.w(), page);
  e.w().Frame();

  e.Press("BuyGranadeButton");
  e.Press("BuyHealthKitButton");
  e.Press("BuyHealthKitButton");  // 500 gold left: refused
  EXPECT_EQ(e.StoredGold(), 500);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::GRANADE, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::HEALTHKIT, 0), 1);
  EXPECT_EQ(gp->healthKItText->text, "1");
  EXPECT_NE(e.w().Find("NotEnoughGoldPanel"), nullptr);
  // The stored gold is right at once, while the label on the page is read only after another
  // frame.
  e.w().Frame();
  EXPECT_EQ(e.w().Find("ShopGold")->GetComponent<ash::Text>()->text, "GOLD 500");
}

}  // namespace
