// AdMob on the scripted provider: what it requests when created, the banner before and after it
// loads, the interstitial stopping and restarting the game clock and the reload rules, rewards
// paid exactly once, and the video network's finished event. The cool-down case runs on the
// house network, whose "not loaded" the wrapper obeys.
#include <gtest/gtest.h>

#include "game/ads/AdMob.h"
#include "services/ads/house_network.h"
#include "services/ads/scripted_provider.h"
#include "tests/game/sim_world.h"

namespace {

using namespace ash;
using namespace ash::ads;

// A simulated world with the scripted provider installed. The AdSystem owns the provider and ads
// only borrows it, so the pointer is good as long as the world lives. It stays null when built
// without the service, and Current must not be called then.
struct AdsWorld : test::SimWorld {
  ScriptedAdProvider* ads = nullptr;
  std::vector<float> heights;
  int finished = 0;

  explicit AdsWorld(bool withService = true) {
    // The hooks are static members of AdMob, so whatever an earlier test left is replaced here.
    // This has to happen before Create, since creating the AdMob already reports the banner
    // height.
    AdMob::OnVidnetAdFinished.Clear();
    AdMob::changeButtonPos = [this](float h) { heights.push_back(h); };
    AdMob::dynamicButtonChanged = nullptr;
    if (withService) {
      auto p = std::make_unique<ScriptedAdProvider>();
      // Taken before the move below, which leaves p empty.
      ads = p.get();
      w().AddSystem<AdSystem>(w(), std::move(p), AdUnits{"banner-unit", "inter-unit", "reward-unit", "game-1", true});
    }
  }
  // The hook captures this. The destructor body runs before heights and the SimWorld base are
  // destroyed, so nothing that happens while the world is torn down can call back into a dead
  // object.
  ~AdsWorld() {
    AdMob::OnVidnetAdFinished.Clear();
    AdMob::changeButtonPos = nullptr;
  }
  AdMob& Create(const std::string& name = "AdMob") {
    GameObject& o = w().CreateObject(name);
    return *o.AddComponent<AdMob>();
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) w().Frame();
  }
  // Looks the handle up anew on each call, so after a replacement it returns the new ad. Tests
  // that need the old one save its handle first.
  const ScriptedAdProvider::Ad& Current(const std::shared_ptr<AdObject>& ad) { return ads->ads.at(ad->handle()); }
};

TEST(AdMob, CreationRequestsOneSetOfAdsAndALaterCopyRequestsNothing) {
  AdsWorld t;
  AdMob& first = t.Create();
  EXPECT_EQ(AdMob::instance.get(), &first);
  EXPECT_EQ(first.bannerAdId, "banner-unit");
  EXPECT_EQ(first.vidnetAddId, "game-1");
  EXPECT_EQ(t.ads->Count(AdFormat::Banner, false), 1);
  EXPECT_EQ(t.ads->Count(AdFormat::Rewarded, false), 1);
  EXPECT_EQ(t.ads->Count(AdFormat::Interstitial, false), 1);
  EXPECT_EQ(t.ads->videoInits, 1);
  EXPECT_EQ(first.adsizeofbanner, 50);
  EXPECT_EQ(t.heights, std::vector<float>{50}) << "the banner height reaches the menu's hook";
  const ScriptedAdProvider::Ad& banner = t.Current(first.bannerView);
  EXPECT_EQ(banner.loads, 1);
  EXPECT_FALSE(banner.visible) << "created hidden";

  // A scene that brings its own copy: it goes, and leaves no ads behind.
  const size_t calls = t.ads->calls.size();
  t.Create("AdMobCopy");
  t.Frames(2);
  EXPECT_EQ(t.w().Find("AdMobCopy"), nullptr);
  EXPECT_EQ(AdMob::instance.get(), &first);
  EXPECT_EQ(t.ads->calls.size(), calls);
}

TEST(AdMob, BannerStaysHiddenUntilLoadedThenFollowsTheMenu) {
  {
    // The inner scope destroys this world before the next is built. AdMob::instance is static, and
    // an AdMob created while another one is registered may count as a copy and request nothing.
    AdsWorld t;
    AdMob& ad = t.Create();
    ad.ShowBannerAdAtBottom();  // before the load report
    EXPECT_FALSE(t.Current(ad.bannerView).visible);
    // The load result reaches AdMob during a frame, not inside the request.
    t.Frames(1);
    ASSERT_TRUE(ad.isLoadedBanner);
    ad.ShowBannerAdAtBottom();
    EXPECT_TRUE(t.Current(ad.bannerView).visible);
    EXPECT_EQ(t.Current(ad.bannerView).position, AdPosition::Bottom);
    ad.ShowBannerAd();
    EXPECT_EQ(t.Current(ad.bannerView).position, AdPosition::Top);
    ad.HideBanner();
    EXPECT_FALSE(t.Current(ad.bannerView).visible);
  }
  AdsWorld failing;  // the first world (and its AdMob) is gone
  // Set before Create, which sends the load request.
  failing.ads->failLoads[int(AdFormat::Banner)] = true;
  AdMob& f = failing.Create();
  failing.Frames(2);
  EXPECT_FALSE(f.isLoadedBanner);
  f.ShowBannerAdAtBottom();
  EXPECT_FALSE(failing.Current(f.bannerView).visible);
}

TEST(AdMob, InterstitialStopsTheClockWhileOnScreenAndIsReplacedWhenClosed) {
  // Merely setting the scale to 1 on closing would pass the first case only. The 0 and 0.3 cases
  // require the value from before the show to be restored.
  struct Case {
    const char* name;
    float scaleBefore;  // the game clock when the interstitial opens
  } cases[] = {{"running", 1.0f}, {"paused by the game", 0.0f}, {"slow motion", 0.3f}};
  for (const Case& c : cases) {
    AdsWorld t;
    AdMob& ad = t.Create();
    t.Frames(1);
    const AdHandle first = ad.interstitial->handle();
    t.w().time.timeScale = c.scaleBefore;
    ad.ShowInterstitial();
    t.Frames(1);
    EXPECT_EQ(t.w().time.timeScale, 0) << c.name;
    // In the paused case the scale is 0 before, during and after the ad, so only this flag shows
    // that AdMob itself holds the clock.
    EXPECT_TRUE(ad.gameClockStopped());
    ad.ShowInterstitial();  // still on screen (used): not shown twice
    t.ads->Finish();
    t.Frames(1);
    EXPECT_EQ(t.w().time.timeScale, c.scaleBefore) << c.name << ": the clock is as the game left it";
    EXPECT_NE(ad.interstitial->handle(), first) << "a closed interstitial is replaced";
    EXPECT_TRUE(t.ads->ads.at(first).destroyed);
    EXPECT_EQ(t.ads->ads.at(first).shows, 1);
    EXPECT_EQ(t.Current(ad.interstitial).loads, 1);
  }
}

TEST(AdMob, AFailedInterstitialIsNotRequestedAgainAndLeavesTheClockAlone) {
  AdsWorld t;
  t.ads->failLoads[int(AdFormat::Interstitial)] = true;
  AdMob& ad = t.Create();
  // Neither 0 nor 1, so both a stopped clock and one reset to normal speed would be noticed.
  t.w().time.timeScale = 0.5f;
  t.Frames(3);
  EXPECT_EQ(t.w().time.timeScale, 0.5f);
  EXPECT_EQ(t.ads->Count(AdFormat::Interstitial, false), 1);
  EXPECT_EQ(t.Current(ad.interstitial).loads, 1);
  ad.ShowInterstitial();
  t.Frames(1);
  EXPECT_EQ(t.Current(ad.interstitial).shows, 0);
}

TEST(AdMob, RewardedVideoPaysItsCallerOnceAndOnlyWhenEarned) {
  AdsWorld t;
  AdMob& ad = t.Create();
  t.Frames(1);
  // Two counters tell whose callback was paid; a single one would hide a reward handed to the
  // wrong caller.
  int paidA = 0, paidB = 0;
  ad.ShowVideo([&] { ++paidA; });
  t.Frames(1);
  ad.ShowVideo([&] { ++paidB; });  // a second press while the first video plays
  t.ads->Finish();
  t.Frames(2);
  EXPECT_EQ(paidA, 1);
  EXPECT_EQ(paidB, 0) << "the second request is refused, not handed the first one's reward";
  EXPECT_EQ(t.ads->Count(AdFormat::Rewarded, true), 1);
  EXPECT_EQ(t.ads->Count(AdFormat::Rewarded, false), 2) << "a new video is requested after a reward";

  // Closed early: nothing paid, and the used ad stays; the next show of it fails, unpaid.
  t.Frames(1);
  const AdHandle used = ad.rewardedAd->handle();
  ad.ShowVideo([&] { ++paidA; });
  t.Frames(1);
  t.ads->CloseEarly();
  t.Frames(1);
  EXPECT_EQ(paidA, 1);
  EXPECT_EQ(ad.rewardedAd->handle(), used);
  ad.ShowVideo([&] { ++paidB; });
  t.ads->Finish();  // nothing on screen: no effect
  t.Frames(2);
  EXPECT_EQ(paidB, 0);
  // Unlike the interstitial, a used rewarded ad is passed to the provider again: the early-closed
  // show and the failed one make two, with nothing paid for either.
  EXPECT_EQ(t.ads->ads.at(used).shows, 2);
  // The failed show must drop its callback too, or a later reward could pay this old request.
  EXPECT_EQ(ad.callback, nullptr);
}

TEST(AdMob, EachFinishedNetworkVideoRaisesTheEventOnceAndEveryEndReinitialises) {
  AdsWorld t;
  AdMob& ad = t.Create();
  int raised = 0;
  std::string what;
  AdMob::OnVidnetAdFinished.Add(&t, [&](const std::string& s) { ++raised, what = s; });
  ASSERT_TRUE(ad.IsVidnetRewardedReady());
  struct Step {
    void (ScriptedAdProvider::*end)();
    // The numbers are running totals: only Finish adds one, so the five ends give 1, 2, 2, 2, 3.
    int raisedAfter;
  } steps[] = {{&ScriptedAdProvider::Finish, 1}, {&ScriptedAdProvider::Finish, 2},
               {&ScriptedAdProvider::CloseEarly, 2}, {&ScriptedAdProvider::FailVideo, 2},
               {&ScriptedAdProvider::Finish, 3}};
  // Read after Create, which has already initialised the network once, so the loop counts only the
  // calls made after each end.
  int inits = t.ads->videoInits;
  for (const Step& s : steps) {
    ad.ShowVidnetAdd();
    t.Frames(1);
    (t.ads->*s.end)();
    t.Frames(1);
    EXPECT_EQ(raised, s.raisedAfter);
    EXPECT_EQ(t.ads->videoInits, ++inits) << "every end initialises the network again";
  }
  EXPECT_EQ(what, "WatchVideo");
}

TEST(AdMob, InterstitialCoolingDownOnTheHouseNetworkIsNotShown) {
  test::SimWorld sim;
  HouseAdSettings s;
  s.units = AdUnits{"b", "i", "r", "g", true};
  s.promotions = {Promotion{"shop", "shop", "STOCK UP", "Kits"}};
  s.interstitialCooldownSeconds = 30;
  s.autoComplete = true;  // closes when its close button would appear (3 s)
  auto net = std::make_unique<HouseAdNetwork>(s, [] { return 720; });
  HouseAdNetwork* house = net.get();
  sim.w().AddSystem<AdSystem>(sim.w(), std::move(net), s.units);
  GameObject& o = sim.w().CreateObject("AdMob");
  AdMob& ad = *o.AddComponent<AdMob>();
  // Time for the first interstitial to load; the wrapper shows nothing that is not loaded.
  sim.Run(1.5);
  ad.ShowInterstitial();
  sim.Run(5);  // shown and closed; the replacement is requested
  EXPECT_EQ(house->interstitialsShown(), 1);
  EXPECT_EQ(sim.w().time.timeScale, 1);
  // The cool-down is reported as not loaded, and that is what makes the wrapper refuse the next
  // two shows.
  EXPECT_FALSE(ad.interstitial->IsLoaded());
  ad.ShowInterstitial();
  sim.Run(20);
  ad.ShowInterstitial();  // about 25 s after the first: still cooling down
  sim.Run(1);
  EXPECT_EQ(house->interstitialsShown(), 1);
  // With the second before it, this brings the time since the first show to about 31 s, just past
  // the 30 s cool-down, so the next show succeeds.
  sim.Run(5);
  ad.ShowInterstitial();
  sim.Run(1);
  EXPECT_EQ(house->interstitialsShown(), 2);
}

TEST(AdMob, WithoutAnAdServiceEveryCallIsSafe) {
  // No AdSystem is added, so t.ads is null and only the AdMob's own state can be checked.
  AdsWorld t(false);
  AdMob& ad = t.Create();
  ad.ShowBannerAdAtBottom();
  ad.ShowBannerAd();
  ad.HideBanner();
  ad.ShowInterstitial();
  int paid = 0;
  ad.ShowVideo([&] { ++paid; });  // "video not available"
  ad.ShowVidnetAdd();
  EXPECT_FALSE(ad.IsVidnetRewardedReady());
  // Frames run before the check so that a reward delivered late would be counted as well.
  t.Frames(3);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(ad.adsizeofbanner, 0);
}

}  // namespace
