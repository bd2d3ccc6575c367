// The shop: tabs, grenade and health-kit purchases in the menu and during a level, the offers'
// labels and payments, the equipment page's counts and pictures, the inventory top-up.
#include <gtest/gtest.h>

#include "game/economy/AdditemToINventory.h"
#include "game/economy/EquipmentController.h"
#include "game/economy/ShopController.h"
#include "game/economy/ShopItem.h"
#include "game/economy/startequipment.h"
#include "engine/platform/application.h"
#include "game/ads/AdMob.h"
#include "game/levelplay/Gameplay.h"
#include "services/ads/scripted_provider.h"
#include "tests/game/economy/economy_world.h"

using economy_test::EconomyWorld;
using ash::PlayerPrefs;
using MC = MissionController;

namespace {

// Runs the shop in two settings: Menu, where a menu controller holds the balances and an equipment
// page shows the counts, and Level, where balances live in the store alone. A test picks one
// setting, presses shop or offer methods directly, and compares the store with the texts, balances
// and trace that should follow it. The rewarded offers add a scripted ad provider, whose outcome
// the test chooses. The equipment and inventory tests build their own objects on the same world.
struct Shop : EconomyWorld {
  ShopController* shop = nullptr;
  EquipmentController* eq = nullptr;
  Gameplay* level = nullptr;

  // The menu: the shop and the equipment page beside the menu controller.
  void Menu(int gold) {
    Launch(gold, 0, false);
    eq = w().CreateObject("EquipmentController").AddComponent<EquipmentController>();
    eq->granadeno = NewText("GranadeNo")->self<ash::Text>();
    eq->healthkitno = NewText("HealthKitNo")->self<ash::Text>();
    AddShop();
    // Launch has already run its frame, so the page and shop need this one for their own Start.
    // The count texts are wired before it so that Start can fill them.
    w().Frame();
  }
  // A level: no menu controller; the level manager present (not started).
  void Level(int gold) {
    PlayerPrefs::SetInt(Utility::GOLD, gold);
    // Launch opens the trace for the menu; a level does not call it, and without this Traced would
    // have no purchases to read.
    OpenTrace();
    ash::GameObject& o = NewObject("Gameplay", false);
    level = o.AddComponent<Gameplay>();
    level->healthKItText = NewText("HealthKits")->self<ash::Text>();
    // The object stays inactive, so the handles that lead to the running level are set by hand.
    Gameplay::instance = level->self<Gameplay>();
    LevelReport::current = level->self<LevelReport>();
    AddShop();
  }
  void AddShop() {
    shop = w().CreateObject("ShopController").AddComponent<ShopController>();
    // Starts hidden, so seeing it active means a purchase was refused.
    shop->notEnoughResources = NewObject("NotEnough", false).self();
  }
};

TEST(Shop, ItemsCostExactly2000StoredGold) {
  struct Case {
    bool inLevel;
    bool grenade;
    int gold;
  };
  // The price is met exactly or missed by one: 2000 leaves 0 gold and one item, while 1999 stays
  // 1999 and adds nothing.
  const Case cases[] = {{false, true, 2000}, {false, false, 2000}, {true, true, 2000}, {true, false, 2000},
                        {false, true, 1999}, {true, false, 1999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inLevel ? "level " : "menu ") + (c.grenade ? "grenade " : "health kit ") +
                 std::to_string(c.gold));
    Shop s;
    c.inLevel ? s.Level(c.gold) : s.Menu(c.gold);
    // The level setting has run no frame yet, so the shop must register itself as soon as it is
    // added.
    ASSERT_EQ(ShopController::instance.get(), s.shop);
    c.grenade ? s.shop->BuyGranade() : s.shop->BuyHealthKit();
    const bool bought = c.gold >= 2000;
    const std::string& key = c.grenade ? Utility::GRANADE : Utility::HEALTHKIT;
    EXPECT_EQ(s.StoredGold(), bought ? c.gold - 2000 : c.gold);
    // After a refusal the menu reads 0 because its set-up has already written the count, while in
    // a level the key is still absent and gives -1.
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), bought ? 1 : (c.inLevel ? -1 : 0));
    EXPECT_EQ(s.shop->notEnoughResources->activeSelf(), !bought);
    if (!c.inLevel) {
      // The menu's balance, its text, and the equipment page's count follow with the store.
      EXPECT_EQ(s.ui->Gold(), s.StoredGold());
      const ash::Ref<ash::Text>& count = c.grenade ? s.eq->granadeno : s.eq->healthkitno;
      EXPECT_EQ(count->text, bought ? "1" : "0");
      EXPECT_EQ(c.grenade ? s.eq->GranadeNo() : s.eq->HealthKitno(), bought ? 1 : 0);
    } else if (!c.grenade) {
      // The level's text is written by a purchase alone here, so a refusal leaves it empty.
      EXPECT_EQ(s.level->healthKItText->text, bought ? "1" : "");
    }
    const auto traced = s.Traced("purchase");
    // A refused purchase must leave no record, and a completed one exactly one.
    ASSERT_EQ(traced.size(), bought ? 1u : 0u);
    if (bought) {
      EXPECT_EQ(traced[0]["what"], key);
      EXPECT_EQ(traced[0]["currency"], "gold");
      EXPECT_EQ(traced[0]["price"], 2000);
    }
  }
}

TEST(Shop, AddsGoThroughTheMenuBalancesOrTheStore) {
  {
    // The block destroys the menu world before the level one is built, so no menu controller is
    // left to take the level's adds.
    Shop menu;
    menu.Menu(100);
    menu.shop->AddGold(50);
    menu.shop->AddCoin(7);
    EXPECT_EQ(menu.ui->Gold(), 150);
    EXPECT_EQ(menu.StoredGold(), 150);
    EXPECT_EQ(menu.ui->Cash(), 7);
  }

  Shop level;
  level.Level(100);
  level.shop->AddGold(50);
  level.shop->AddCoin(7);
  EXPECT_EQ(level.StoredGold(), 150);
  // No cash was stored for the level, so the add counts from 0; starting from the -1 default would
  // give 6.
  EXPECT_EQ(level.StoredCash(), 7);
}

TEST(Shop, OpenUIShowsOneTabAndItsHighlight) {
  Shop s;
  s.Level(0);
  for (int i = 0; i < 3; ++i) {
    s.shop->listOFUIInShop.push_back(s.NewObject("Tab").self());
    s.shop->selectedImageList.push_back(s.NewObject("Highlight").self());
  }
  // Going from 2 to 0 checks that the earlier tab closes. 7 is past the three tabs, so every tab
  // and highlight ends up off.
  for (int open : {2, 0, 7}) {
    SCOPED_TRACE(open);
    s.shop->OpenUI(open);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.shop->listOFUIInShop[size_t(i)]->activeSelf(), i == open);
      EXPECT_EQ(s.shop->selectedImageList[size_t(i)]->activeSelf(), i == open);
    }
  }
}

TEST(ShopItem, LabelsAndPaymentByName) {
  Shop s;
  s.Menu(0);
  auto offer = [&](const std::string& name, ShopItem::CoinType type, int amount) {
    // Kept inactive until its fields are set, because the label is written on activation: the
    // texts are checked below with no frame in between.
    ash::GameObject& o = s.NewObject("Offer", false);
    auto* item = o.AddComponent<ShopItem>();
    item->itemName = name;
    item->coinType = type;
    (type == ShopItem::CoinType::CASH ? item->cashAmount : item->goldAmount) = amount;
    item->coinText = s.NewText("Label")->self<ash::Text>();
    o.SetActive(true);
    return item;
  };
  ShopItem* gold = offer("WatchVideo", ShopItem::CoinType::GOLD, 500);
  ShopItem* cash = offer("WatchVideo", ShopItem::CoinType::CASH, 300);
  EXPECT_EQ(gold->coinText->text, "500Gold");
  EXPECT_EQ(cash->coinText->text, "300Cash");

  // The name must match exactly, letter case included, so neither of these pays.
  gold->OnCompletePurchase("SomethingElse");
  gold->OnCompletePurchase("watchvideo");
  EXPECT_EQ(s.ui->Gold(), 0);
  gold->OnCompletePurchase("WatchVideo");
  EXPECT_EQ(s.ui->Gold(), 500);
  EXPECT_EQ(s.StoredGold(), 500);
  EXPECT_EQ(s.ui->Cash(), 0);

  // The main rewarded video pays only the offer that asked for it.
  cash->onCompleteAdmobRewardedVideo();
  EXPECT_EQ(s.ui->Cash(), 300);
  EXPECT_EQ(s.StoredCash(), 300);
  EXPECT_EQ(s.ui->Gold(), 500);

  // Without ads, pressing an offer pays nothing.
  gold->Buy();
  EXPECT_EQ(s.ui->Gold(), 500);
}

// The rewarded-video offers through AdMob on the scripted provider: a watched video pays the
// offer that was pressed, once; a skipped, failed or early-closed one pays nothing; an offer
// disabled before the end is not paid; no internet shows nothing.
TEST(ShopItem, RewardedOffersPayThePressedOfferOncePerWatchedVideo) {
  ash::Application::OverrideReachability(ash::NetworkReachability::ReachableViaLocalAreaNetwork);
  Shop s;
  auto p = std::make_unique<ash::ads::ScriptedAdProvider>();
  // Taken before the pointer is moved into the ad system, which then owns the provider. The object
  // itself does not move, so the test can go on steering it.
  ash::ads::ScriptedAdProvider& ads = *p;
  s.w().AddSystem<ash::ads::AdSystem>(s.w(), std::move(p), ash::ads::AdUnits{"b", "i", "r", "g", true});
  s.w().CreateObject("AdMob").AddComponent<AdMob>();
  s.Menu(0);
  auto offer = [&](ShopItem::CoinType type, int amount) {
    ash::GameObject& o = s.NewObject("Offer", false);
    auto* item = o.AddComponent<ShopItem>();
    item->itemName = ShopItem::kWatchVideo;
    item->coinType = type;
    (type == ShopItem::CoinType::CASH ? item->cashAmount : item->goldAmount) = amount;
    o.SetActive(true);
    return item;
  };
  ShopItem* gold = offer(ShopItem::CoinType::GOLD, 500);
  ShopItem* cash = offer(ShopItem::CoinType::CASH, 300);
  // Presses the offer, runs a frame with the video open, ends it in the given way, then runs two
  // frames so the result can reach the offer before balances are checked.
  auto watch = [&](ShopItem* item, void (ash::ads::ScriptedAdProvider::*end)()) {
    item->Buy();
    s.w().Frame();
    (ads.*end)();
    s.w().Frame();
    s.w().Frame();
  };
  using P = ash::ads::ScriptedAdProvider;

  // The video network is ready: both offers hear its event, only the pressed one is paid.
  watch(gold, &P::Finish);
  EXPECT_EQ(s.ui->Gold(), 500);
  EXPECT_EQ(s.ui->Cash(), 0);
  // 500 + 500 = 1000. A handler left over from the first video would pay twice and give 1500.
  watch(gold, &P::Finish);
  EXPECT_EQ(s.ui->Gold(), 1000) << "a second video pays once more, not twice";
  watch(cash, &P::CloseEarly);  // skipped
  watch(cash, &P::FailVideo);
  EXPECT_EQ(s.ui->Cash(), 0);
  // The two unpaid presses must leave nothing owing: this pays 300, not 600 or 900.
  watch(cash, &P::Finish);
  EXPECT_EQ(s.ui->Cash(), 300);
  EXPECT_EQ(s.ui->Gold(), 1000);
  // Written out instead of using watch, because the offer has to be disabled between the press and
  // the end of the video.
  cash->Buy();
  s.w().Frame();
  cash->gameObject().SetActive(false);
  ads.Finish();
  s.w().Frame();
  EXPECT_EQ(s.ui->Cash(), 300) << "an offer disabled before the end is not paid";
  cash->gameObject().SetActive(true);

  // Not ready: the main rewarded video, paid through the pressed offer's callback.
  ads.videoReady = false;
  // Cash goes from 300 to 600, which also shows that the press cut off by disabling is not paid
  // late.
  watch(cash, &P::Finish);
  EXPECT_EQ(s.ui->Cash(), 600);
  EXPECT_EQ(s.ui->Gold(), 1000);
  watch(gold, &P::Finish);  // the new rewarded ad
  EXPECT_EQ(s.ui->Gold(), 1500);
  watch(gold, &P::CloseEarly);
  EXPECT_EQ(s.ui->Gold(), 1500);

  ash::Application::OverrideReachability(ash::NetworkReachability::NotReachable);
  // The balance could not prove this, since a video shown but never finished pays nothing either;
  // the provider's call log must not grow.
  const size_t calls = ads.calls.size();
  gold->Buy();
  EXPECT_EQ(ads.calls.size(), calls) << "no internet: nothing is shown";
  // The override is static and outlives this world, so it is dropped here to keep later tests from
  // running as if offline.
  ash::Application::OverrideReachability(std::nullopt);
}

TEST(Equipment, CountsWriteTheStoreAndTheLoadoutShowsNamesPicturesAndStars) {
  Shop s;
  // Stored before Launch, so the first frame already finds the counts and the level. The
  // first-start set-up must keep that level, or the primary would show one star.
  PlayerPrefs::SetInt(Utility::GRANADE, 3);
  PlayerPrefs::SetInt(Utility::HEALTHKIT, 2);
  PlayerPrefs::SetInt(Utility::WeaponLevelKey(1), 2);  // primary DL-44 at level 2: 3 stars
  s.Launch(0, 0, false);
  ash::GameObject& page = s.NewObject("EquipmentPage", false);
  page.AddComponent<startequipment>();
  auto* eq = s.w().CreateObject("EquipmentController").AddComponent<EquipmentController>();
  eq->granadeno = s.NewText("GranadeNo")->self<ash::Text>();
  eq->healthkitno = s.NewText("HealthKitNo")->self<ash::Text>();
  eq->primaryweapon = s.NewImage("Primary")->self<ash::Image>();
  eq->secondaryweapon = s.NewImage("Secondary")->self<ash::Image>();
  eq->primaryweaponText = s.NewText("PrimaryName")->self<ash::Text>();
  eq->secondaryweaponText = s.NewText("SecondaryName")->self<ash::Text>();
  auto tex = [](const std::string& n) {
    auto t = std::make_shared<ash::Texture2D>();
    t->name = n;
    return t;
  };
  // Picture n - 1 belongs to weapon n: the first-start loadout GUN1 and GUN3 gives pic0 and pic2,
  // and GUN5 later gives pic4.
  for (int i = 0; i < 5; ++i) eq->weaponIMages.push_back(tex("pic" + std::to_string(i)));
  eq->goldenStar = tex("gold");
  eq->whiteStar = tex("white");
  for (int i = 0; i < 5; ++i) {
    eq->starImageprimary.push_back(s.NewImage("P")->self<ash::Image>());
    eq->starImagessecondary.push_back(s.NewImage("S")->self<ash::Image>());
  }
  s.w().Frame();  // Start: pictures and counts
  EXPECT_EQ(eq->granadeno->text, "3");
  EXPECT_EQ(eq->healthkitno->text, "2");
  EXPECT_EQ(eq->primaryweaponText->text, "DL-44");
  EXPECT_EQ(eq->secondaryweaponText->text, "SRM-7");
  EXPECT_EQ(eq->primaryweapon->spriteName, "pic0");
  EXPECT_EQ(eq->secondaryweapon->spriteName, "pic2");
  for (int i = 0; i < 5; ++i) {
    // Stars are level + 1, so the primary at level 2 has three gold and two white, and the
    // secondary at level 0 has one gold.
    EXPECT_EQ(eq->starImageprimary[size_t(i)]->spriteName, i < 3 ? "gold" : "white") << i;
    EXPECT_EQ(eq->starImagessecondary[size_t(i)]->spriteName, i < 1 ? "gold" : "white") << i;
  }

  // With an argument the call sets the count, and the store and the text follow at once, without a
  // frame.
  eq->GranadeNo(5);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::GRANADE, 0), 5);
  EXPECT_EQ(eq->granadeno->text, "5");

  // The loadout changes elsewhere; opening the page shows it.
  PlayerPrefs::SetString(Utility::PRIMARYWEAPON, "GUN5");
  // The stored name alone does not change the loadout records; this copies it into them, so it has
  // to come before the page opens.
  s.gm->GunUpdateValueInsert();
  page.SetActive(true);
  EXPECT_EQ(eq->primaryweaponText->text, "RAGE_FLAME");
  EXPECT_EQ(eq->primaryweapon->spriteName, "pic4");
  // The second star was gold for DL-44 with its three stars. The new weapon is at level 0 and has
  // one, so the old gold must be cleared.
  EXPECT_EQ(eq->starImageprimary[1]->spriteName, "white");
}

TEST(AdditemToINventory, GivesOneItemOfItsTypeToTheInventoryBesideIt) {
  Shop s;
  ash::GameObject& player = s.NewObject("Player");
  auto* inv = player.AddComponent<ash::fps::Inventory>();
  auto* top = player.AddComponent<AdditemToINventory>();
  auto type = std::make_shared<ash::fps::ItemType>(ash::fps::ItemType{"Medkit", nullptr});
  top->addutintbank = type;
  s.w().Frame();
  // Despite its name the call adds an item: two calls on an empty inventory give a count of 2.
  top->RemoveItemtoinventory();
  top->RemoveItemtoinventory();
  EXPECT_EQ(inv->GetItemCount(*type), 2);
}

}  // namespace
