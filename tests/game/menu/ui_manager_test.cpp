// The main menu's page machine, its buttons, the fight sequence, the button lift and the
// write-through currencies.
#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/interface.h"
#include "game/ads/AdMob.h"
#include "game/economy/ShopController.h"
#include "game/state/MenuHooks.h"
#include "game/state/MissionMApController.h"
#include "game/state/Utility.h"
#include "services/ads/scripted_provider.h"
#include "tests/game/menu/menu_world.h"

using ash::PlayerPrefs;
using menu_test::MenuWorld;
using menu_test::Page;

namespace {

// The flag left by a finished level picks the map, otherwise the menu opens on HOME. The first run
// goes through the normal page change, with the page as its own previous page, so both states end
// up equal and only that page is shown.
TEST(MenuPages, FirstRunOpensHomeOrTheMapAfterALevel) {
  struct Case {
    bool fromLocalMenu;
    Page expected;
  };
  for (const Case c : {Case{false, Page::HOME}, Case{true, Page::MAP}}) {
    SCOPED_TRACE(UIManager::PageName(c.expected));
    MenuWorld m;
    m.Start(c.fromLocalMenu);
    m.Settle();
    EXPECT_FALSE(m.missions->fromLocalMenu) << "the menu clears the flag it read";
    EXPECT_EQ(m.ui->globalPresentpageState, c.expected);
    EXPECT_EQ(m.ui->globalPrevpageState, c.expected);
    EXPECT_EQ(m.ui->pageHeading->text, UIManager::PageName(c.expected));
    for (int p = 0; p < 8; ++p) EXPECT_EQ(m.Shown(Page(p)), Page(p) == c.expected) << UIManager::PageName(Page(p));
    // The hooks the map calls are installed while the menu is up.
    EXPECT_TRUE(MenuHooks::playButtonClickedMissionMap);
    // Disabling the menu must empty the hooks, or the map could still call into a menu that is no
    // longer up.
    m.ui->gameObject().SetActive(false);
    EXPECT_FALSE(MenuHooks::playButtonClickedMissionMap);
    EXPECT_FALSE(MenuHooks::weaponButtonClicked);
  }
}

// A page change takes its lists at the click, closes the old page one frame later and opens the
// new one after a further 0.5 s. The present and previous states move only when the new page
// opens, not at the click.
TEST(MenuPages, ChangeClosesAtOnceAndOpensHalfASecondLater) {
  MenuWorld m;
  m.Start();
  m.Settle();
  m.ui->ShopButtonClicked();
  EXPECT_EQ(m.AnimState(Page::HOME), ash::InterfaceAnimator::State::Shown) << "lists are taken, one frame passes";
  m.Frame();
  EXPECT_EQ(m.AnimState(Page::HOME), ash::InterfaceAnimator::State::Disappearing);
  // At about 0.4 s the old page has finished disappearing and the new one is not due yet, so
  // neither is shown and the state still says HOME.
  m.Run(0.4);
  EXPECT_FALSE(m.Shown(Page::HOME));
  EXPECT_FALSE(m.Shown(Page::SHOP));
  EXPECT_EQ(m.ui->globalPresentpageState, Page::HOME);
  m.Run(0.2);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::SHOP);
  EXPECT_EQ(m.ui->globalPrevpageState, Page::HOME);
  EXPECT_EQ(m.AnimState(Page::SHOP), ash::InterfaceAnimator::State::Appearing);
  EXPECT_EQ(m.ui->pageHeading->text, "SHOP");

  // Pages without an animator are shown and hidden directly; back from the shop goes to the
  // page before it.
  m.ui->OpenSpecificUiAfterClosingOne(int(Page::SETTINGS));
  m.Run(0.6);
  EXPECT_TRUE(m.Shown(Page::SETTINGS));
  m.ui->ShopBackButton();  // SETTINGS -> its previous page, SHOP
  m.Frame();
  m.Frame();
  EXPECT_FALSE(m.Shown(Page::SETTINGS)) << "hidden at once, no animator";
  m.Run(0.6);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::SHOP);
  // The leading HOME>HOME is the first run, recorded like any other change.
  EXPECT_EQ(m.PageChanges(), (std::vector<std::string>{"HOME>HOME", "HOME>SHOP", "SHOP>SETTINGS", "SETTINGS>SHOP"}));

  // A number naming no page changes nothing.
  m.ui->OpenSpecificUiAfterClosingOne(int(Page::none));
  m.ui->OpenSpecificUiAfterClosingOne(-1);
  m.Run(0.6);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::SHOP);
  EXPECT_TRUE(m.Shown(Page::SHOP));
}

// Each change keeps the lists it took when it was asked for. The map is asked for at 0 s and opens
// just after 0.5 s; the quest page is asked for at 0.2 s and opens just after 0.7 s. Since the
// second change still holds HOME as the page to close, the map stays up beside the quest page.
TEST(MenuPages, OverlappingChangesKeepTheListsTheyTook) {
  MenuWorld m;
  m.Start();
  m.Settle();
  m.ui->LocalPLyerbuttonclicked();  // HOME -> MAP
  m.Run(0.2);
  m.ui->QuestOpen();  // taken while HOME is still current: closes HOME again, not MAP
  m.Run(0.4);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::MAP);
  EXPECT_EQ(m.ui->globalPrevpageState, Page::HOME);
  m.Run(0.3);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::QUEST);
  EXPECT_EQ(m.ui->globalPrevpageState, Page::MAP) << "states follow the order the changes completed";
  EXPECT_TRUE(m.Shown(Page::MAP)) << "nobody closed the map";
  EXPECT_TRUE(m.Shown(Page::QUEST));
}

// The shop with its three tabs, as the economy builds it.
ShopController* AddShop(MenuWorld& m, std::vector<ash::GameObject*>& tabs) {
  ash::GameObject& o = m.sim.w().CreateObject("Shop", &m.page(Page::SHOP).transform());
  auto* shop = o.AddComponent<ShopController>();
  for (int i = 0; i < 3; ++i) {
    ash::GameObject& tab = m.sim.w().CreateObject("Tab" + std::to_string(i), &o.transform());
    tabs.push_back(&tab);
    shop->listOFUIInShop.push_back(tab.self());
  }
  return shop;
}

TEST(MenuPages, CurrencyButtonsOnTheShopOnlySwitchTheTabWhileItemsReplaysThePage) {
  MenuWorld m;
  std::vector<ash::GameObject*> tabs;
  // The shop is added inside the batch, so its tab list is complete before it or the menu wakes.
  m.Start(false, [&](MenuWorld& mw) { AddShop(mw, tabs); });
  m.Settle();
  // Gives the index of the one active tab, -1 if none is active and -2 if several are, so a tab
  // left open beside another fails the comparison.
  auto shownTab = [&] {
    int shown = -1;
    for (size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i]->activeSelf()) shown = shown == -1 ? int(i) : -2;
    return shown;
  };

  m.ui->CashButtonClocked();  // from HOME: page change and the cash tab
  m.Run(1.0);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::SHOP);
  EXPECT_EQ(shownTab(), 1);

  m.ui->GoldButtonClicked();  // on the shop: tab only
  EXPECT_EQ(shownTab(), 0);
  // A page change would start closing the shop after one frame, so two frames are enough to show
  // that none was begun.
  m.Frame();
  m.Frame();
  EXPECT_EQ(m.AnimState(Page::SHOP), ash::InterfaceAnimator::State::Shown);
  m.Run(0.6);
  EXPECT_EQ(m.ui->globalPrevpageState, Page::HOME) << "no page change happened";

  m.ui->ItemButtonClicked();  // on the shop: tab only
  EXPECT_EQ(shownTab(), 2);
  // Unlike the button above, this one goes through a full change from SHOP to SHOP, which is why
  // the previous page becomes SHOP while the items tab stays selected.
  m.ui->ItemsButtonClicked();  // always a page change: the shop disappears and appears again
  m.Frame();
  m.Frame();
  EXPECT_EQ(m.AnimState(Page::SHOP), ash::InterfaceAnimator::State::Disappearing);
  m.Run(0.6);
  EXPECT_EQ(m.AnimState(Page::SHOP), ash::InterfaceAnimator::State::Appearing);
  EXPECT_EQ(m.ui->globalPrevpageState, Page::SHOP);
  EXPECT_EQ(shownTab(), 2);
}

// The menu notes in forWeapon which page the weapon page was opened from, and going back depends
// on that note. It is set at the click, so it can be checked before the page change completes.
TEST(MenuPages, WeaponBackReturnsToEquipmentOrRebuildsTheObjectivePage) {
  MenuWorld m;
  MissionMApController* objective = nullptr;
  ash::Ref<ash::Text> missionText;
  m.Start(false, [&](MenuWorld& mw) {
    objective = mw.page(Page::MISSIONOBJECTIVE).AddComponent<MissionMApController>();
    missionText = mw.Label("MissionNo");
    objective->missionNo = missionText;
  });
  m.Settle();

  m.ui->AcceptButtonClicked();
  m.Run(0.6);
  m.ui->WeaopnButtonClicked();
  EXPECT_EQ(m.ui->forWeapon, Page::EQUIPMENTS);
  m.Run(0.6);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::WEAPON);
  m.ui->BackWeapon();
  m.Run(0.6);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::EQUIPMENTS);
  EXPECT_TRUE(m.Shown(Page::EQUIPMENTS));

  // From the objective page (the map's weapon button goes through the hook).
  m.missions->currentmissionObjective.missionNo = 2;
  m.ui->PlayButtonClickedMIssionMap();
  m.Run(0.6);
  EXPECT_EQ(missionText->text, "MISSION :2");
  MenuHooks::WeaponButtonClicked();
  EXPECT_EQ(m.ui->forWeapon, Page::MISSIONOBJECTIVE);
  m.Run(0.6);
  m.missions->currentmissionObjective.missionNo = 4;  // changed while the weapon page is up
  m.ui->BackWeapon();
  // No frame has run since the back button, so the text must have been rewritten within the call
  // itself and not when the page opened.
  EXPECT_EQ(missionText->text, "MISSION :4") << "the objective page is filled again before it shows";
  m.Run(0.6);
  EXPECT_EQ(m.ui->globalPresentpageState, Page::MISSIONOBJECTIVE);
  EXPECT_TRUE(m.Shown(Page::MISSIONOBJECTIVE));
}

// Only a stored 1 counts as a completed tutorial; 0 and 2 both lead to the tutorial scene even
// though mission 3 is chosen. With 1, mission 3 loads ZombieBg3.
TEST(MenuFight, LoadsTheTutorialUntilItIsCompleteThenTheMissionScene) {
  struct Case {
    int tutorialComplete;
    const char* scene;
  };
  for (const Case c : {Case{0, "ZombieBg1Tutorial"}, Case{2, "ZombieBg1Tutorial"}, Case{1, "ZombieBg3"}}) {
    SCOPED_TRACE(c.tutorialComplete);
    MenuWorld m;
    m.Start();
    // Stored after the menu has started, so the value has to be read when the fight begins and not
    // when the menu wakes.
    PlayerPrefs::SetInt(Utility::TUTORIALCOMPLETE, c.tutorialComplete);
    m.missions->currentmissionObjective.missionNo = 3;
    m.ui->AcceptButtonClicked();
    m.Run(1.0);
    m.ui->FightButtonClicked();
    m.Frame();
    EXPECT_FALSE(m.Shown(Page::EQUIPMENTS)) << "the equipment page goes at once";
    // Still short of the 1 s wait, so no scene may have been asked for yet. The next step reaches
    // about 1.7 s, past the 1.5 s at which the target scene follows the loading scene.
    m.Run(0.9);
    EXPECT_TRUE(m.loaded.empty());
    m.Run(0.8);  // 1 s, then the loading scene and 0.5 s later the target
    EXPECT_EQ(m.loaded, (std::vector<std::string>{"LoadingScene", c.scene}));
  }
}

TEST(MenuFight, NoMissionChosenKeepsTheEquipmentPage) {
  MenuWorld m;
  m.Start();
  // Marking the tutorial complete closes the tutorial route, which would load a scene without
  // regard to the mission number.
  PlayerPrefs::SetInt(Utility::TUTORIALCOMPLETE, 1);
  m.ui->AcceptButtonClicked();
  m.Run(1.0);
  m.ui->FightButtonClicked();
  // Longer than the 1.5 s a fight needs to reach its scene, so an empty list means nothing was
  // started and not that it was still waiting.
  m.Run(2.0);
  EXPECT_TRUE(m.loaded.empty());
  EXPECT_TRUE(m.Shown(Page::EQUIPMENTS));
}

TEST(MenuButtons, LiftSitsTenPixelsAboveTheBannerAndTheUnsafeInsets) {
  struct Case {
    float banner, safeHeight, expected;
  };
  const glm::vec2 screen = ash::Canvas::screenSize;
  // The expected height is banner plus unsafe inset plus 10. A safe height of 1000 on a 1080
  // screen leaves an inset of 80, so the last case is 150 + 80 + 10 = 240. It is the button's
  // centre that lands there, and x must not change.
  for (const Case c : {Case{150, 1080, 160}, Case{0, 1080, 10}, Case{150, 1000, 240}}) {
    SCOPED_TRACE(c.expected);
    ash::Canvas::screenSize = {1920, 1080};
    ash::Screen::OverrideSafeArea(ash::Rect{0, 0, 1920, c.safeHeight});
    MenuWorld m;
    ash::GameObject* button = nullptr;
    m.Start(false, [&](MenuWorld& mw) {
      button = &mw.sim.w().CreateObject("Lifted", &mw.canvas->transform());
      auto* rt = button->AddComponent<ash::RectTransform>();
      rt->anchoredPosition = {300, 200};  // centre-anchored, pivot in the middle
      rt->sizeDelta = {200, 80};
      mw.ui->dynamicPosButton.push_back(button->self());
    });
    const float xBefore = ash::ScreenCenterOf(*button->GetComponent<ash::RectTransform>()).x;
    m.ui->ChangeButtonPos(c.banner);
    const glm::vec2 centre = ash::ScreenCenterOf(*button->GetComponent<ash::RectTransform>());
    EXPECT_NEAR(centre.y, c.expected, 0.01);
    EXPECT_NEAR(centre.x, xBefore, 0.01);
  }
  // Both settings are static and outlast this test. Left changed, they would shift the positions
  // that later tests measure, such as the banner test below, which counts on no inset.
  ash::Canvas::screenSize = screen;
  ash::Screen::OverrideSafeArea(std::nullopt);
}

// With the ads: the first run lifts the buttons above the banner AdMob reports, and the banner
// shows on HOME and MAP only.
TEST(MenuBanner, LiftedAtTheFirstRunAndShownOnHomeAndMapOnly) {
  MenuWorld m;
  auto p = std::make_unique<ash::ads::ScriptedAdProvider>();
  // The reference is taken before the pointer is moved into the ad system; after the move p is
  // null, and the provider can only be reached this way.
  ash::ads::ScriptedAdProvider& ads = *p;
  p->bannerHeight = 90;
  m.sim.w().AddSystem<ash::ads::AdSystem>(m.sim.w(), std::move(p), ash::ads::AdUnits{"b", "i", "r", "g", true});
  // The ad objects are created before the menu starts because its first run already needs the
  // banner height: 90 + 10 puts the button at 100.
  AdMob& admob = *m.sim.w().CreateObject("AdMob").AddComponent<AdMob>();
  ash::GameObject* button = nullptr;
  m.Start(false, [&](MenuWorld& mw) {
    button = &mw.sim.w().CreateObject("Lifted", &mw.canvas->transform());
    button->AddComponent<ash::RectTransform>()->sizeDelta = {200, 80};
    mw.ui->dynamicPosButton.push_back(button->self());
  });
  auto bannerVisible = [&] { return ads.ads.at(admob.bannerView->handle()).visible; };
  m.sim.Run(1);
  EXPECT_NEAR(ash::ScreenCenterOf(*button->GetComponent<ash::RectTransform>()).y, 100, 0.01);
  EXPECT_TRUE(bannerVisible()) << "HOME";
  struct Step {
    Page page;
    bool banner;
  } steps[] = {{Page::SHOP, false}, {Page::MAP, true}, {Page::SETTINGS, false}, {Page::HOME, true}};
  for (const Step& s : steps) {
    m.ui->OpenSpecificUiAfterClosingOne(int(s.page));
    // One second covers the half-second change, so the banner is checked after the new page has
    // become current.
    m.sim.Run(1);
    EXPECT_EQ(bannerVisible(), s.banner) << UIManager::PageName(s.page);
  }
}

// No frame runs anywhere in this test. The balances must therefore be loaded as the menu is
// enabled, and each setter must update the store and the label within the call: 700 - 600 = 100
// gold and 40 + 100 = 140 cash.
TEST(MenuCurrencies, LoadedWhenEnabledAndWrittenAtOnce) {
  MenuWorld m;
  PlayerPrefs::SetInt(Utility::GOLD, 700);
  PlayerPrefs::SetInt(Utility::CASH, 40);
  m.Start();
  EXPECT_EQ(m.ui->Gold(), 700);
  EXPECT_EQ(m.ui->goldText->text, "700");
  EXPECT_EQ(m.ui->cashText->text, "40");
  m.ui->Gold(m.ui->Gold() - 600);
  m.ui->Cash(m.ui->Cash() + 100);
  // No frame has run: the store already holds the new balances.
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::GOLD, 0), 100);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::CASH, 0), 140);
  EXPECT_EQ(m.ui->goldText->text, "100");
}

// The counters are read from the store on each frame, so nobody has to tell the menu about a
// change, and a key never written shows as 0. The other tests leave these two labels unset, so the
// menu must also run without them.
TEST(MenuCounters, ShowTheStoredConsumablesEachFrame) {
  MenuWorld m;
  m.Start(false, [](MenuWorld& mw) {
    mw.ui->granadeText = mw.Label("Granades");
    mw.ui->healthKitText = mw.Label("HealthKits");
  });
  m.Frame();
  EXPECT_EQ(m.ui->granadeText->text, "0");
  PlayerPrefs::SetInt(Utility::GRANADE, 3);
  PlayerPrefs::SetInt(Utility::HEALTHKIT, 2);
  m.Frame();
  EXPECT_EQ(m.ui->granadeText->text, "3");
  EXPECT_EQ(m.ui->healthKitText->text, "2");
}

// The newer menu takes over the instance and the hooks while the older one is still up. On its way
// out a menu may clear them only if they are still its own; otherwise the map would lose its calls
// to the menu that stays.
TEST(MenuPages, AnOlderMenuGoingLeavesTheNewerMenusHooks) {
  MenuWorld m;
  m.Start();
  UIManager* newer = m.sim.w().CreateObject("NextMenu").AddComponent<UIManager>();
  m.ui->gameObject().SetActive(false);
  EXPECT_EQ(UIManager::instance.get(), newer);
  EXPECT_TRUE(MenuHooks::playButtonClickedMissionMap);
  newer->gameObject().SetActive(false);
  EXPECT_FALSE(MenuHooks::playButtonClickedMissionMap);
}

// Page names match exactly, including case, and "none" is refused although the enum has it. The
// override wins over the flag passed to Start, which alone would open the map.
TEST(MenuPages, DeveloperOptionOpensTheNamedPage) {
  UIManager::PageState p;
  ASSERT_TRUE(UIManager::PageFromName("SETTINGS", p));
  EXPECT_FALSE(UIManager::PageFromName("none", p));
  EXPECT_FALSE(UIManager::PageFromName("settings", p));
  // Set before the menu starts, since the first run reads and clears it. It is static, so without
  // that clearing each later test would open on SETTINGS too.
  UIManager::firstPageOverride = Page::SETTINGS;
  MenuWorld m;
  m.Start(true);
  m.Settle();
  EXPECT_EQ(m.ui->globalPresentpageState, Page::SETTINGS);
  EXPECT_TRUE(m.Shown(Page::SETTINGS));
  EXPECT_FALSE(UIManager::firstPageOverride) << "read once";
}

}  // namespace
