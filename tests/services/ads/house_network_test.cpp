// The house-ad network on a hand-driven clock, through the ad objects the game holds: load
// timing, the interstitial's close button, cool-down and cap, rewarded videos earning only when
// watched to the end, the video network, and reports reaching the game only when dispatched.
#include <gtest/gtest.h>

#include "services/ads/ad_system.h"
#include "services/ads/house_network.h"

namespace {

using namespace ash::ads;

// Short delays let each test cross a threshold by a fraction of a second on the manual clock. The
// promotions are sample content; the unit ids "b", "i", "r" and "game" are the ones the tests ask
// for when they expect to be served.
HouseAdSettings Settings() {
  HouseAdSettings s;
  s.units = AdUnits{"b", "i", "r", "game", true};
  s.promotions = {Promotion{"online", "online", "FIGHT", "Join a room"}, Promotion{"shop", "shop", "STOCK UP", "Kits"}};
  s.bannerLoadSeconds = 0.5;
  s.interstitialLoadSeconds = 1;
  s.rewardedLoadSeconds = 1;
  s.videoNetworkLoadSeconds = 1;
  s.closeButtonAfterSeconds = 3;
  s.interstitialCooldownSeconds = 60;
  s.videoSeconds = 8;
  s.skipAfterSeconds = 2;
  return s;
}

// Owns the clock and the service for one test. It must stay where it was built, because the
// network's height callback captures this.
struct Net {
  explicit Net(HouseAdSettings s = Settings(), int screenHeight = 720) {
    // The network is given a callback instead of a number, so the height is read when it is
    // called. The member is therefore set before Initialize().
    auto n = std::make_unique<HouseAdNetwork>(std::move(s), [this] { return height; });
    // Taken before the move below: the service then owns the network, and this raw pointer is
    // valid only as long as the service keeps it.
    net = n.get();
    height = screenHeight;
    service = std::make_shared<AdService>(std::move(n), AdUnits{});
    net->Initialize();
  }
  // Advances to `t` in steps of 1/60 s, dispatching every frame.
  void RunTo(double t) {
    // The 1e-9 slack stops rounding from adding a sliver of a step, and the min() below lands the
    // last step exactly on t. If t is not later than now, nothing is pumped, so pending reports
    // stay undelivered.
    while (now + 1e-9 < t) {
      now = std::min(t, now + 1.0 / 60.0);
      service->Pump(now);
    }
  }
  int height = 720;
  double now = 0;
  HouseAdNetwork* net = nullptr;
  std::shared_ptr<AdService> service;
};

// Counts the reports of one ad.
struct Log {
  int loaded = 0, failed = 0, opening = 0, closed = 0, failedToShow = 0, earned = 0;
  std::string message;
  // The handlers capture this, so the Log must stay in place while the watched ad can still
  // report.
  template <class A>
  void Watch(A& ad) {
    ad.OnAdLoaded.Add(this, [this] { ++loaded; });
    ad.OnAdFailedToLoad.Add(this, [this](const std::string& m) { ++failed, message = m; });
    ad.OnAdOpening.Add(this, [this] { ++opening; });
    ad.OnAdClosed.Add(this, [this] { ++closed; });
    // For other ad types this branch is discarded at compile time, so they need not have these two
    // events.
    if constexpr (std::is_same_v<A, RewardedAd>) {
      ad.OnAdFailedToShow.Add(this, [this](const std::string& m) { ++failedToShow, message = m; });
      ad.OnUserEarnedReward.Add(this, [this] { ++earned; });
    }
  }
};

TEST(HouseNetwork, BannerLoadsAfterItsDelayAndIsAsHighAsTheSmartSizeForTheScreen) {
  struct Case {
    int screenHeight;
    // The bands include their upper edge: 400 still gives 32 and 720 still gives 50.
    float banner;
  } cases[] = {{360, 32}, {400, 32}, {720, 50}, {1080, 90}};
  for (const Case& c : cases) {
    Net n(Settings(), c.screenHeight);
    auto banner = MakeAd<BannerView>(n.service, "b", AdPosition::Bottom);
    EXPECT_EQ(banner->GetHeightInPixels(), c.banner) << c.screenHeight;
    Log log;
    log.Watch(*banner);
    banner->LoadAd();
    // Shown before the load is done: the request is remembered, and the banner appears once the
    // 0.5 s load ends, between the checks at 0.4 and 0.6.
    banner->Show();
    n.RunTo(0.4);
    EXPECT_EQ(log.loaded, 0);
    EXPECT_FALSE(n.net->screen().bannerVisible) << "a banner is drawn only once loaded";
    n.RunTo(0.6);
    EXPECT_EQ(log.loaded, 1);
    EXPECT_TRUE(n.net->screen().bannerVisible);
    EXPECT_EQ(n.net->screen().bannerHeight, c.banner);
    banner->Hide();
    EXPECT_FALSE(n.net->screen().bannerVisible);
  }
}

TEST(HouseNetwork, UnservedUnitsGetNoFill) {
  Net n;
  auto banner = MakeAd<BannerView>(n.service, "someone-else", AdPosition::Bottom);
  auto rewarded = MakeAd<RewardedAd>(n.service, "r");
  Log bl, rl;
  bl.Watch(*banner);
  rl.Watch(*rewarded);
  banner->LoadAd();
  EXPECT_EQ(bl.failed, 0) << "reports wait for the dispatch";
  n.RunTo(2);
  EXPECT_EQ(bl.failed, 1);
  EXPECT_NE(bl.message.find("someone-else"), std::string::npos) << bl.message;
  // Unit "r" is served, so this failure comes from the missing LoadAd() and not from the unit id.
  rewarded->Show();  // never loaded
  n.RunTo(2.1);
  EXPECT_EQ(rl.failedToShow, 1);
  EXPECT_EQ(rl.opening, 0);
}

TEST(HouseNetwork, InterstitialClosesOnlyAfterItsButtonAppearsAndCoolsDownAfterwards) {
  HouseAdSettings s = Settings();
  s.interstitialsPerSession = 2;
  Net n(s);
  auto first = MakeAd<InterstitialAd>(n.service, "i");
  Log log;
  log.Watch(*first);
  first->LoadAd();
  n.RunTo(1.1);
  ASSERT_TRUE(first->IsLoaded());
  first->Show();
  n.RunTo(1.2);
  EXPECT_EQ(log.opening, 1);
  EXPECT_EQ(n.net->screen().cover, HouseAdScreen::Cover::Interstitial);
  EXPECT_FALSE(n.net->screen().canClose);
  // Shown at 1.1 with a 3 s wait, so the button is due at 4.1. This early press must be neither
  // obeyed nor remembered, which the check at 2 s confirms.
  n.net->PressClose();  // no button yet
  n.RunTo(2);
  EXPECT_EQ(log.closed, 0);
  n.RunTo(4.2);
  EXPECT_TRUE(n.net->screen().canClose);
  n.net->PressClose();
  n.RunTo(4.3);
  EXPECT_EQ(log.closed, 1);
  EXPECT_EQ(n.net->screen().cover, HouseAdScreen::Cover::None);

  // The next one reads "not loaded" until 60 s after the first was shown (at 1.1 s).
  auto second = MakeAd<InterstitialAd>(n.service, "i");
  Log log2;
  log2.Watch(*second);
  second->LoadAd();
  // The second ad's own 1 s load would have ended at about 5.3; from then on the cool-down, which
  // runs until 61.1, is what holds it back.
  n.RunTo(60);
  EXPECT_FALSE(second->IsLoaded());
  EXPECT_EQ(log2.loaded, 0);
  second->Show();
  n.RunTo(60.5);
  EXPECT_EQ(log2.opening, 0) << "not shown while cooling down";
  n.RunTo(61.2);
  EXPECT_TRUE(second->IsLoaded());
  EXPECT_EQ(log2.loaded, 1);
  second->Show();
  // Pressed at 61.2 in the same instant as the show, before the button is due at 64.2. The press
  // at 70 is the one that can close the ad.
  n.net->PressClose();
  n.RunTo(70);
  n.net->PressClose();
  n.RunTo(70.1);
  EXPECT_EQ(log2.closed, 1);
  // The cap of two per run: a third never loads.
  auto third = MakeAd<InterstitialAd>(n.service, "i");
  third->LoadAd();
  // Far beyond the second cool-down, which ends at about 121.2, so the cap is what keeps the third
  // ad from loading.
  n.RunTo(400);
  EXPECT_FALSE(third->IsLoaded());
  EXPECT_EQ(n.net->interstitialsShown(), 2);
}

TEST(HouseNetwork, RewardedVideoEarnsOnlyWhenWatchedToTheEnd) {
  Net n;
  auto watched = MakeAd<RewardedAd>(n.service, "r");
  auto skipped = MakeAd<RewardedAd>(n.service, "r");
  Log w, s;
  w.Watch(*watched);
  s.Watch(*skipped);
  watched->LoadAd();
  skipped->LoadAd();
  n.RunTo(1.1);
  watched->Show();
  // Shown at 1.1 with an 8 s video, so the end falls at 9.1, between the checks at 9.0 and 9.2.
  n.RunTo(9.0);
  EXPECT_EQ(w.earned, 0);
  n.RunTo(9.2);
  EXPECT_EQ(w.earned, 1);
  EXPECT_EQ(w.closed, 1);

  skipped->Show();
  n.RunTo(10);
  n.net->PressSkip();  // 0.8 s in: the skip button is not there yet
  // Shown at 9.2 with a 2 s wait, so the skip button is due at 11.2.
  n.RunTo(11.5);
  EXPECT_TRUE(n.net->screen().canSkip);
  n.net->PressSkip();
  // Runs past 17.2, when the video would have ended unskipped, so a reward wrongly given at that
  // point would be seen.
  n.RunTo(30);
  EXPECT_EQ(s.earned, 0);
  EXPECT_EQ(s.closed, 1);

  watched->Show();  // a used ad does not play again
  n.RunTo(30.1);
  EXPECT_EQ(w.failedToShow, 1);
  EXPECT_EQ(w.opening, 1);
}

// Records the outcome of each show. Errors are ignored because the test reads a failed show from
// its ShowResult::Failed.
struct Listener : VideoNetworkListener {
  std::vector<ShowResult> results;
  int starts = 0;
  void OnStart(const std::string&) override { ++starts; }
  void OnFinish(const std::string&, ShowResult r) override { results.push_back(r); }
  void OnError(const std::string&) override {}
};

TEST(HouseNetwork, VideoNetworkServesItsPlacementOneShowPerListener) {
  Net n;
  EXPECT_FALSE(n.net->VideoIsReady("rewardedVideo"));
  n.net->VideoInitialize("wrong-game", true);
  n.RunTo(5);
  EXPECT_FALSE(n.net->VideoIsReady("rewardedVideo")) << "an unknown game id is never served";
  n.net->VideoInitialize("game", true);
  // Initialized at 5 with a 1 s load, so the placement is ready at about 6.
  n.RunTo(6.1);
  EXPECT_TRUE(n.net->VideoIsReady("rewardedVideo"));
  EXPECT_FALSE(n.net->VideoIsReady("otherPlacement"));

  auto first = std::make_shared<Listener>(), second = std::make_shared<Listener>();
  n.net->VideoShow("rewardedVideo", first);
  EXPECT_FALSE(n.net->VideoIsReady("rewardedVideo")) << "busy while one plays";
  // The video runs from 6.1 to 14.1. The next one then needs another 1 s load, so the show
  // requested at 14.2 fails, while the one at 15.5 finds the placement filled.
  n.RunTo(14.2);
  EXPECT_EQ(first->starts, 1);
  ASSERT_EQ(first->results.size(), 1u);
  EXPECT_EQ(first->results[0], ShowResult::Finished);
  n.net->VideoShow("rewardedVideo", second);  // not refilled yet
  n.RunTo(15.5);
  ASSERT_EQ(second->results.size(), 1u);
  EXPECT_EQ(second->results[0], ShowResult::Failed);
  auto third = std::make_shared<Listener>();
  n.net->VideoShow("rewardedVideo", third);
  // 2.5 s into the third video, past the 2 s after which skipping is allowed.
  n.RunTo(18);
  n.net->PressSkip();
  n.RunTo(30);
  ASSERT_EQ(third->results.size(), 1u);
  EXPECT_EQ(third->results[0], ShowResult::Skipped);
  EXPECT_EQ(first->results.size(), 1u) << "a listener hears only its own show";
}

TEST(HouseNetwork, WithoutAViewerAdsEndByThemselves) {
  HouseAdSettings s = Settings();
  // Nothing is pressed in this test: the interstitial shown at 1.1 must close itself by 4.2, and
  // the video shown at 4.2 must run its 8 s and earn by 12.3.
  s.autoComplete = true;
  Net n(s);
  auto inter = MakeAd<InterstitialAd>(n.service, "i");
  auto video = MakeAd<RewardedAd>(n.service, "r");
  Log il, vl;
  il.Watch(*inter);
  vl.Watch(*video);
  inter->LoadAd();
  video->LoadAd();
  n.RunTo(1.1);
  inter->Show();
  n.RunTo(4.2);
  EXPECT_EQ(il.closed, 1);
  video->Show();
  n.RunTo(12.3);
  EXPECT_EQ(vl.earned, 1);
}

TEST(HouseNetwork, ReportsOfADestroyedAdAreDropped) {
  Net n;
  auto banner = MakeAd<BannerView>(n.service, "b", AdPosition::Bottom);
  Log log;
  log.Watch(*banner);
  banner->LoadAd();
  n.RunTo(0.6);
  ASSERT_EQ(log.loaded, 1);
  // A press queues opening and closed; the banner goes before they are dispatched.
  n.net->PressBanner();
  // Nothing is pumped between the press and this reset, so the reports are still queued when their
  // ad goes away. RunTo(1) then dispatches with no banner to receive them.
  banner.reset();
  n.RunTo(1);
  EXPECT_EQ(log.opening, 0);
  EXPECT_FALSE(n.net->screen().bannerVisible);
}

}  // namespace
