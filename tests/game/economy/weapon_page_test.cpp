// The weapon page: selection, prices, buying with one currency, equipping through the replace
// panel and upgrading to the top level.
#include <gtest/gtest.h>

#include "tests/game/economy/economy_world.h"

using economy_test::EconomyWorld;
using economy_test::Levels;
using ash::PlayerPrefs;
using MC = MissionController;

namespace {

// Drives the weapon page through its public methods and checks that its separate records of the
// same facts agree. Each test launches an EconomyWorld with a gold and a cash balance, picks a
// weapon with EnableSelectedItem, then calls weaponEquipping to buy or equip it, or UpdateGunUI to
// raise its level. The outcome is read from the page's widgets, the balances in ui, the stored
// preferences and mc->playerInfo. Selection must come first, because the other calls act on the
// weapon last selected. Item numbers start at 1, while the arrays behind them start at 0.
struct BuyCase {
  const char* name;
  int gold, cash;
  int goldAfter, cashAfter;
  bool bought;
  // Compared with the trace only when bought is true, so the row that buys nothing never has its
  // currency and price checked.
  const char* currency;
  int price;
};

// The weapon costs 600 gold or 300 cash. With 500 gold and 1000 cash, gold falls short, so cash
// drops to 700 and gold stays. With 600 and 300, either would do and gold goes to 0. With 599 and
// 299, both are one short and nothing moves.
TEST(WeaponPage, BuyingChargesGoldFirstElseCashAndNeverBoth) {
  const BuyCase cases[] = {
      {"gold short, cash pays", 500, 1000, 500, 700, true, "cash", 300},
      {"gold exactly enough", 600, 300, 0, 300, true, "gold", 600},
      {"neither enough", 599, 299, 599, 299, false, "", 0},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row: the purchase in the first row must not leave the weapon owned in
    // the second.
    EconomyWorld e;
    e.Launch(c.gold, c.cash);
    e.ws->EnableSelectedItem(2);  // SMG-50, not owned
    EXPECT_EQ(e.ws->nameWeaponNAmeText->text, "SMG-50");
    EXPECT_EQ(e.ws->weaponstatus->text, "BUY");
    EXPECT_FALSE(e.ws->updateButton->activeSelf());
    EXPECT_EQ(e.ws->goldtext->text, "600");
    EXPECT_EQ(e.ws->cash_text->text, "300");

    // On a weapon not yet owned this call buys but does not equip, so the status ends at EQUIP and
    // not at EQUIPPED.
    e.ws->weaponEquipping();
    EXPECT_EQ(e.ui->Gold(), c.goldAfter);
    EXPECT_EQ(e.ui->Cash(), c.cashAfter);
    EXPECT_EQ(e.StoredGold(), c.goldAfter);
    EXPECT_EQ(e.StoredCash(), c.cashAfter);
    EXPECT_EQ(e.StoredStatus(2), c.bought ? MC::EQUIP : MC::BUY);
    // Item 2 on the page is the Rifle entry of weaponList; the list in memory has to change
    // together with the stored status.
    EXPECT_EQ(e.mc->playerInfo.weaponList[MC::Rifle].weaponstatus, c.bought ? MC::EQUIP : MC::BUY);
    EXPECT_EQ(e.ws->notenoughcoin->activeSelf(), !c.bought);
    EXPECT_EQ(e.ws->weaponstatus->text, c.bought ? "EQUIP" : "BUY");
    EXPECT_EQ(e.ws->updateButton->activeSelf(), c.bought);

    const auto traced = e.Traced("purchase");
    // Stops the test on a wrong count, so that traced[0] below is not read from an empty list.
    ASSERT_EQ(traced.size(), c.bought ? 1u : 0u);
    if (c.bought) {
      EXPECT_EQ(traced[0]["what"], "GUN2");
      EXPECT_EQ(traced[0]["currency"], c.currency);
      EXPECT_EQ(traced[0]["price"], c.price);
    }
  }
}

TEST(WeaponPage, ReplacingThePrimaryWithWeapon4) {
  EconomyWorld e;
  // The store is filled before Launch, so the world starts from this loadout: weapon 1 as primary,
  // 3 as secondary, and 4 owned at level 1 but not carried.
  PlayerPrefs::SetInt(Utility::Firsttime, 1);
  PlayerPrefs::SetInt(Utility::WeaponStatusKey(1), MC::EQUIPPED);
  PlayerPrefs::SetInt(Utility::WeaponStatusKey(3), MC::EQUIPPED);
  PlayerPrefs::SetString(Utility::PRIMARYWEAPON, "GUN1");
  PlayerPrefs::SetString(Utility::SECONDARYWEAPON, "GUN3");
  PlayerPrefs::SetInt(Utility::WeaponStatusKey(4), MC::EQUIP);
  PlayerPrefs::SetInt(Utility::WeaponLevelKey(4), 1);
  e.Launch(0, 0);

  e.ws->EnableSelectedItem(4);
  EXPECT_EQ(e.ws->weaponstatus->text, "EQUIP");
  e.ws->weaponEquipping();
  ASSERT_TRUE(e.ws->replaceWeaponUI->activeSelf());
  // The sprite names count from 0, so GUN1 shows pic0 and GUN3 shows pic2.
  EXPECT_EQ(e.ws->primaryweaponImage->spriteName, "pic0");
  EXPECT_EQ(e.ws->seconddaryWeaponImage->spriteName, "pic2");

  e.ws->ReplacePrimaryWeapon();
  EXPECT_FALSE(e.ws->replaceWeaponUI->activeSelf());
  EXPECT_EQ(e.ws->weaponstatus->text, "EQUIPPED");
  // The weapon that was replaced stays owned: it falls back to EQUIP, not BUY, in the store and in
  // the list.
  EXPECT_EQ(e.StoredStatus(1), MC::EQUIP);
  EXPECT_EQ(e.mc->playerInfo.weaponList[MC::Pistol].weaponstatus, MC::EQUIP);
  EXPECT_EQ(e.StoredStatus(4), MC::EQUIPPED);
  EXPECT_EQ(PlayerPrefs::GetString(Utility::PRIMARYWEAPON, ""), "GUN4");
  EXPECT_EQ(PlayerPrefs::GetString(Utility::SECONDARYWEAPON, ""), "GUN3");
  EXPECT_EQ(e.StoredStatus(3), MC::EQUIPPED);

  const MC::WeaponINfo& primary = e.mc->playerInfo.primaryweapon;
  // Indexed by weapon kind and then by level; 1 is the level stored for weapon 4 above, so the
  // loadout must carry that level's figures and not those of level 0.
  const GunScriptable level1 = Levels(MC::RocketLauncher)[1];
  EXPECT_EQ(primary.weapontype, MC::RocketLauncher);
  EXPECT_EQ(primary.weaponstatus, MC::EQUIPPED);
  EXPECT_EQ(primary.updateVersion, 1);
  EXPECT_EQ(primary.star, level1.star);
  EXPECT_FLOAT_EQ(primary.hitPoint, level1.Damage);
  EXPECT_FLOAT_EQ(primary.NOofBulletinMagazine, level1.capacity);
  EXPECT_EQ(e.mc->playerInfo.secondaryweapon.weapontype, MC::MachineGun);

  // The weapon now in the loadout: the equip button does nothing more.
  e.ws->weaponEquipping();
  EXPECT_FALSE(e.ws->replaceWeaponUI->activeSelf());
  EXPECT_FALSE(e.ws->notenoughcoin->activeSelf());
}

TEST(WeaponPage, TheEquipButtonOnAnEquippedWeaponDoesNothing) {
  EconomyWorld e;
  e.Launch(100000, 100000);
  e.ws->EnableSelectedItem(1);
  ASSERT_EQ(e.ws->weaponstatus->text, "EQUIPPED");
  // A copy of the whole store, so a stray write to any existing key shows up, not just one to the
  // weapon's own keys.
  const auto storeBefore = e.prefs->List();
  e.ws->weaponEquipping();
  EXPECT_FALSE(e.ws->replaceWeaponUI->activeSelf());
  EXPECT_FALSE(e.ws->notenoughcoin->activeSelf());
  EXPECT_EQ(e.ui->Gold(), 100000);
  EXPECT_EQ(e.ui->Cash(), 100000);
  const auto storeAfter = e.prefs->List();
  // Equal sizes are required first because the loop pairs entries by position and indexes both
  // lists.
  ASSERT_EQ(storeAfter.size(), storeBefore.size());
  for (size_t i = 0; i < storeAfter.size(); ++i) EXPECT_EQ(storeAfter[i].value, storeBefore[i].value) << storeAfter[i].key;
}

// Weapon 1 goes from level 0 to its top level 2. Level 1 costs 1000 gold, leaving 500 of 1500.
// Level 2 costs 2000 gold or 200 cash; 500 gold is too little, so the 200 cash is spent and the
// gold stays at 500.
TEST(WeaponPage, UpgradingToTheTopLevelHidesTheButtonAndZeroesPricesAndNextBars) {
  EconomyWorld e;
  e.Launch(1500, 200);
  e.ws->EnableSelectedItem(1);  // DL-44, equipped at level 0
  EXPECT_TRUE(e.ws->updateButton->activeSelf());
  // The labels show the price of the next level, so they move on to 2000 and 200 after the first
  // upgrade.
  EXPECT_EQ(e.ws->goldtext->text, "1000");
  EXPECT_EQ(e.ws->cash_text->text, "100");
  EXPECT_FLOAT_EQ(e.ws->damageobjcurrent->fillAmount, 0.0f);
  EXPECT_FLOAT_EQ(e.ws->damageNextUpdate->fillAmount, 0.1f);

  e.ws->UpdateGunUI();  // level 1 for 1000 gold
  EXPECT_EQ(e.StoredLevel(1), 1);
  EXPECT_EQ(e.ui->Gold(), 500);
  EXPECT_EQ(e.ws->goldtext->text, "2000");
  EXPECT_EQ(e.ws->cash_text->text, "200");

  e.ws->UpdateGunUI();  // level 2: gold short, 200 cash pays
  EXPECT_EQ(e.StoredLevel(1), 2);
  EXPECT_EQ(e.ui->Gold(), 500);
  EXPECT_EQ(e.ui->Cash(), 0);
  EXPECT_FALSE(e.ws->updateButton->activeSelf());
  EXPECT_EQ(e.ws->goldtext->text, "0");
  EXPECT_EQ(e.ws->cash_text->text, "0");
  EXPECT_FLOAT_EQ(e.ws->damageobjcurrent->fillAmount, 0.2f);
  EXPECT_FLOAT_EQ(e.ws->firerateCurrent->fillAmount, 0.23f);
  for (auto* next : {&e.ws->damageNextUpdate, &e.ws->stabilityNextUpate, &e.ws->capacitynextupdate, &e.ws->fireRateUpdate})
    EXPECT_FLOAT_EQ((*next)->fillAmount, 0.0f);
  // The equipped weapon has its own record in playerInfo, which must follow the upgrade as the
  // stored level does.
  EXPECT_EQ(e.mc->playerInfo.primaryweapon.updateVersion, 2);
  // Stars of the top level (3) are shown on the weapon's star objects.
  for (int s = 0; s < 5; ++s) EXPECT_EQ(e.ws->gun1star[size_t(s)]->activeSelf(), s < 3) << s;

  // At the top an upgrade press changes nothing; selecting the weapon again shows "0" / "0".
  e.ui->Gold(100000);
  // With 100000 gold in hand, a press that changes nothing can only be held back by the level
  // limit, not by the price.
  e.ws->UpdateGunUI();
  EXPECT_EQ(e.StoredLevel(1), 2);
  EXPECT_EQ(e.ui->Gold(), 100000);
  // Selecting another weapon in between makes the page fill its labels for weapon 1 again.
  e.ws->EnableSelectedItem(3);
  e.ws->EnableSelectedItem(1);
  EXPECT_EQ(e.ws->goldtext->text, "0");
  EXPECT_EQ(e.ws->cash_text->text, "0");
  EXPECT_FALSE(e.ws->updateButton->activeSelf());

  const auto traced = e.Traced("purchase");
  // Exactly two entries: the press at the top level must not be traced as a purchase. The names
  // end in the level reached, not the one left.
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0]["what"], "GUN1UPDATE1");
  EXPECT_EQ(traced[0]["currency"], "gold");
  EXPECT_EQ(traced[0]["price"], 1000);
  EXPECT_EQ(traced[1]["what"], "GUN1UPDATE2");
  EXPECT_EQ(traced[1]["currency"], "cash");
  EXPECT_EQ(traced[1]["price"], 200);
}

// Both balances are one short of the 1000 gold or 100 cash asked. The first press after a
// selection is refused without a message, the second shows the panel, and neither touches level or
// balances.
TEST(WeaponPage, TheFirstUnaffordableUpgradeAfterASelectionIsSilent) {
  EconomyWorld e;
  e.Launch(999, 99);
  e.ws->EnableSelectedItem(1);
  e.ws->UpdateGunUI();
  EXPECT_FALSE(e.ws->notenoughcoin->activeSelf());
  e.ws->UpdateGunUI();
  EXPECT_TRUE(e.ws->notenoughcoin->activeSelf());
  EXPECT_EQ(e.StoredLevel(1), 0);
  EXPECT_EQ(e.ui->Gold(), 999);
  EXPECT_EQ(e.ui->Cash(), 99);

  // A fresh selection makes the next attempt silent again.
  e.ws->notenoughcoin->SetActive(false);
  // The panel was hidden by hand just above, so if it shows again the next press must have opened
  // it.
  e.ws->EnableSelectedItem(3);
  e.ws->UpdateGunUI();
  EXPECT_FALSE(e.ws->notenoughcoin->activeSelf());
}

TEST(WeaponPage, SelectionShowsOnlyTheChosenGroupAndLocksItsButton) {
  EconomyWorld e;
  e.Launch(0, 0);
  e.ws->EnableSelectedItem(2);
  e.Run(0.2);  // the element swaps to its display
  // The group's element switches itself off and this other object on, so after the wait the
  // display is what a new selection has to hide.
  ash::GameObject* display1 = e.ws->weapongroups[1].uielements[0]->GetComponent<DisableAfterCustomTime>()->gameobjetToEnable.get();
  EXPECT_TRUE(display1->activeSelf());
  EXPECT_FALSE(e.ws->weapongroups[1].uielements[0]->activeSelf());
  EXPECT_FALSE(e.ws->gunListButton[1]->interactable);

  e.ws->EnableSelectedItem(5);
  EXPECT_FALSE(display1->activeSelf());
  // Checked with no time run since the selection, so this element has not yet swapped to its
  // display.
  EXPECT_TRUE(e.ws->weapongroups[4].uielements[0]->activeSelf());
  EXPECT_TRUE(e.ws->gunListButton[1]->interactable);
  EXPECT_FALSE(e.ws->gunListButton[4]->interactable);
  EXPECT_EQ(e.ws->weaponcounter, 4);
  EXPECT_EQ(e.ws->nameWeaponNAmeText->text, "RAGE_FLAME");

  // Numbers naming no weapon change nothing.
  e.ws->EnableSelectedItem(0);
  // 0 and 6 lie just outside the valid numbers 1 to 5; the counter stays at 4, the index of item
  // 5.
  e.ws->EnableSelectedItem(6);
  EXPECT_EQ(e.ws->weaponcounter, 4);
}

}  // namespace
