// Level flow: set-up, spawn timing and rules, boss arrival, the single payout, the loss screen
// and the progress update on leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/nav/nav_agent.h"
#include "game/ads/AdMob.h"
#include "game/state/Counters.h"
#include "game/state/Utility.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/zombiepathfind.h"
#include "services/ads/scripted_provider.h"
#include "tests/game/levelplay/level_world.h"

using ash::PlayerPrefs;
using level_test::FakeZombie;
using level_test::LevelWorld;
using MC = MissionController;

namespace {

// The trace of a run, read back as JSON lines.
struct TraceFile {
  // The process id in the name keeps test processes that run side by side from sharing a file.
  std::string path;
  explicit TraceFile(ash::World& w)
      : path((std::filesystem::temp_directory_path() / ("levelplay_trace_" + std::to_string(::getpid()) + ".jsonl"))
                 .string()) {
    w.trace.Open(path);
  }
  ~TraceFile() { std::filesystem::remove(path); }
  // Closes the trace before reading, so that its lines are in the file. Call it once the run is
  // over; later calls read the same file again for another event name.
  std::vector<nlohmann::json> Events(ash::World& w, const std::string& name) const {
    w.trace.Close();
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == name) out.push_back(j);
    }
    return out;
  }
};

// The loadout and the grenade count are set before the scene is built, and the level start has to
// turn them into weapon objects and inventory entries. The objects hang below the player's first
// child and carry the slot number in front: 1Pistol, 2Machinegun.
TEST(GameplaySetUp, BuildsTheLoadoutFillsTheInventoryAndStartsThePlayer) {
  LevelWorld lw;
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 1, 100}}));
  lw.mc->playerInfo.primaryweapon.weapontype = MC::Pistol;
  lw.mc->playerInfo.secondaryweapon.weapontype = MC::MachineGun;
  PlayerPrefs::SetInt(Utility::GRANADE, 3);
  lw.BuildScene();
  lw.StartLevel();

  ASSERT_TRUE(lw.player->activeSelf());
  ash::Transform* root = lw.player->transform().GetChild(0);
  ASSERT_NE(root->Find("1Pistol"), nullptr);
  ASSERT_NE(root->Find("2Machinegun"), nullptr);
  EXPECT_EQ(lw.inventory->GetUnitCount(*lw.grenade), 3);
  EXPECT_EQ(lw.inventory->GetItemCount(*lw.magazines[MC::Pistol]), 1);
  EXPECT_EQ(lw.inventory->GetItemCount(*lw.magazines[MC::MachineGun]), 1);
  EXPECT_EQ(lw.inventory->GetUnitCount(*lw.ammo[MC::Pistol]), 40) << "four spare magazines of 10";
  EXPECT_EQ(lw.inventory->GetUnitCount(*lw.ammo[MC::MachineGun]), 40);
  EXPECT_EQ(lw.gp->CurrentWeaponindex(), 1);
  EXPECT_EQ(lw.gp->m_weaponhandler->startWeapon, 1);
  EXPECT_EQ(lw.gp->zombieNoList.size(), 0u);  // short per-kind lists are tolerated
}

// Five zombies are due at 1.2, 2.4, 3.6, 4.8 and 6.0 s. The run stops at 6.5 s, before a sixth
// could come at 7.2 s, so both a missing and an extra spawn are noticed.
TEST(GameplayWaves, OneZombieEvery1_2SecondsFromLevelStart) {
  LevelWorld lw;
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 0, 100}, {MC::MaleZombie, 5, 100}}));
  lw.BuildScene();
  lw.StartLevel();
  const double start = lw.w().time.time;
  lw.Run(6.5);
  std::vector<double> born;
  for (FakeZombie* z : lw.Zombies()) born.push_back(z->bornAt - start);
  // The gaps below need the births in order of time; sorting means the order in which Zombies()
  // lists them does not matter.
  std::sort(born.begin(), born.end());
  ASSERT_EQ(born.size(), 5u) << "an entry of 0 adds no wait and no zombie";
  // Each wait of 1.2 s of game time ends on the first frame at or after it (60 frames a second).
  const double frame = 1.0 / 60.0;
  for (size_t i = 0; i < born.size(); ++i) {
    // The first gap is measured from the level start, so the opening wait must also be 1.2 s.
    const double gap = born[i] - (i ? born[i - 1] : 0.0);
    EXPECT_GE(gap, 1.2 - 1e-4) << i;
    EXPECT_LE(gap, 1.2 + frame + 1e-4) << i;
  }
  EXPECT_EQ(lw.gp->noOFnormalzombie, 5);
  EXPECT_EQ(lw.gp->counter, 5);
}

// The list asks for 16 zombies, one of them a boss. The 15 others need 15 x 1.2 = 18 s, and the
// run lasts 20.5 s, so a boss created by the wave routine would have had time to appear. Each
// position checked belongs to one of the scene's spawn points.
TEST(GameplayWaves, SpawnRulesByKind) {
  LevelWorld lw;
  lw.SetUpCampaign(LevelWorld::Level(1, 1,
                                     {{MC::SkeletonZombie, 1, 100}, {MC::LadyZombie1, 1, 100}, {MC::DogZombie, 1, 100},
                                      {MC::Boss_Zombie2, 1, 100}, {MC::DoctorZombie, 12, 100}}));
  lw.BuildScene();
  lw.StartLevel();
  lw.Run(1.2 * 17 + 0.1);
  int doctors = 0, bosses = 0;
  for (FakeZombie* z : lw.Zombies()) {
    const ash::Vec3 p = z->transform().position();
    const ash::Vec3 s = z->transform().localScale();
    switch (z->kind) {
      case MC::SkeletonZombie: EXPECT_EQ(p, ash::Vec3(1, 0, 0)); break;
      case MC::LadyZombie1: EXPECT_EQ(p, ash::Vec3(2, 0, 0)); break;
      case MC::DogZombie: EXPECT_EQ(p, ash::Vec3(5, 0, 0)); break;
      case MC::DoctorZombie:
        ++doctors;
        // Roof point index 1 mirrors the zombie at half size; the other keeps the template's scale.
        EXPECT_EQ(s, p.x == 4 ? ash::Vec3(-0.5f, 0.5f, 0.5f) : ash::Vec3(1));
        break;
      // The boss is the one kind in this level without a case of its own, so what lands here
      // counts as a boss.
      default: ++bosses;
    }
  }
  EXPECT_EQ(doctors, 12);
  EXPECT_EQ(bosses, 0) << "the wave routine never creates a boss";
  EXPECT_EQ(lw.gp->noOFnormalzombie, 15);
}

TEST(GameplayWaves, GroundZombiesWalkAtOnceOnlyFromNormalPoints) {
  LevelWorld lw;
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 12, 100}}));
  lw.BuildScene();
  // An ordinary zombie as its template leaves it: pursuit and agent off, waiting for its entrance.
  lw.gp->zombiemodels[MC::MaleZombie].build = [](ash::GameObject& root) {
    // The real components are added switched off, so one found enabled later was switched on after
    // the zombie was created.
    root.AddComponent<FakeZombie>();
    root.AddComponent<ash::NavMeshAgent>()->SetEnabled(false);
    root.AddComponent<zombiepathfind>()->SetEnabled(false);
    root.AddComponent<DamageHandler_Zombie>()->SetEnabled(false);
  };
  // Set after BuildScene and before StartLevel, so the waves draw from just these two points.
  // Their x values, 1 and 7, tell afterwards where a zombie was born.
  lw.gp->spawnpoint = {lw.Point("ground normal A", {1, 0, 0}), lw.Point("train B", {7, 0, 0})};
  lw.StartLevel();
  lw.Run(1.2 * 12 + 0.1);
  int normal = 0, other = 0;
  for (FakeZombie* z : lw.Zombies()) {
    auto* path = z->gameObject().GetComponent<zombiepathfind>();
    auto* handler = z->gameObject().GetComponent<DamageHandler_Zombie>();
    const bool atNormal = z->transform().position().x == 1;
    (atNormal ? normal : other)++;
    // The destination is given to each zombie, including those whose pursuit is still off, so it
    // is ready when they start to walk.
    EXPECT_EQ(path->destination, lw.gp->navigationDestination);
    EXPECT_EQ(path->enabled(), atNormal);
    EXPECT_EQ(z->gameObject().GetComponent<ash::NavMeshAgent>()->enabled(), atNormal);
    ASSERT_TRUE(handler->spawnPos);
    EXPECT_EQ(handler->spawnPos->name, atNormal ? "ground normal A" : "train B");
  }
  // Both counts must be above zero, or the loop would have checked one kind of point and left the
  // other untested.
  EXPECT_GT(normal, 0);
  EXPECT_GT(other, 0);
}

// The level needs three kills: two ordinary zombies and the boss. After the first, two remain and
// no boss may come; after the second, one remains and the boss arrives. The last kill falls 1.6 s
// after the second, so two 6 s waits overlap and only the later one may end the level.
TEST(GameplayKills, BossArrivesAtTheKillBeforeLastAndTheWinPaysOnce) {
  LevelWorld lw;
  TraceFile trace(lw.w());
  lw.SetUpCampaign(LevelWorld::Level(2, 4, {{MC::MaleZombie, 2, 100}, {MC::Boss_Zombie2, 1, 100}}, 700, 70));
  PlayerPrefs::SetInt(Utility::GOLD, 1000);
  lw.BuildScene();
  lw.StartLevel();
  lw.Run(2.5);
  auto zombies = lw.Zombies();
  ASSERT_EQ(zombies.size(), 2u);
  // The argument marks a head shot, which the trace must show on the first death.
  zombies[0]->Kill(true);
  lw.Run(0.1);
  EXPECT_EQ(lw.Zombies().size(), 1u) << "no boss while two kills remain";
  zombies[1]->Kill();
  lw.Run(0.1);
  auto boss = lw.Zombies();
  ASSERT_EQ(boss.size(), 1u);
  EXPECT_EQ(boss[0]->kind, MC::Boss_Zombie2);
  EXPECT_EQ(boss[0]->transform().position(), ash::Vec3(6, 0, 0));
  EXPECT_LT(lw.kit().timeScale(), 1.0f) << "slow motion at the kill before last";
  lw.Run(1.5);
  EXPECT_FLOAT_EQ(lw.kit().timeScale(), 1.0f);

  boss[0]->Kill();  // the last kill, under 6 s after the one before
  lw.Run(4.6);      // 6.2 s after the kill before last: that kill's check must not end the level early
  EXPECT_FALSE(lw.gp->completeScene) << "the win waits 6 s from the last kill";
  lw.Run(1.6);      // 6.2 s after the last kill
  EXPECT_TRUE(lw.gp->completeScene);
  EXPECT_TRUE(lw.gp->wintext->activeSelf());
  EXPECT_FALSE(lw.player->activeSelf());
  // Two more seconds in the won state must not pay again: 1000 stored gold plus the reward of 700
  // stays at 1700.
  lw.Run(2.0);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::GOLD, 0), 1700);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::CASH, 0), 70);
  // The label shows the level's reward, not the new balance.
  EXPECT_EQ(lw.gp->goldText->text, "700");
  EXPECT_EQ(lw.gp->zombienoList[MC::MaleZombie], 2);
  EXPECT_EQ(lw.gp->zombienoList[MC::Boss_Zombie2], 1);

  EXPECT_EQ(trace.Events(lw.w(), "boss_arrived").size(), 1u);
  const auto won = trace.Events(lw.w(), "level_won");
  ASSERT_EQ(won.size(), 1u);
  EXPECT_EQ(won[0]["mission"], 2);
  EXPECT_EQ(won[0]["level"], 4);
  EXPECT_EQ(won[0]["gold"], 700);
  const auto died = trace.Events(lw.w(), "zombie_died");
  ASSERT_EQ(died.size(), 3u);
  EXPECT_EQ(died[0]["kind"], "MaleZombie");
  EXPECT_EQ(died[0]["headshot"], true);
  const auto spawned = trace.Events(lw.w(), "zombie_spawned");
  ASSERT_EQ(spawned.size(), 3u);
  // The boss does not come from the wave routine but is still traced as a spawn, third in order
  // and with its own point.
  EXPECT_EQ(spawned[0]["point"], "ground normal A");
  EXPECT_EQ(spawned[2]["point"], "boss point");
}

// This level lists no boss, yet the kill before last must still trace boss_arrived once. The 7 s
// run after that kill outlasts its 6 s wait, which must not win while a zombie is left. After the
// last kill the checks at 5.8 s and 6.2 s close in on the 6 s.
TEST(GameplayKills, WinComesSixSecondsAfterTheLastKillAndBossMusicEvenWithoutBoss) {
  LevelWorld lw;
  TraceFile trace(lw.w());
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 2, 100}}));
  lw.BuildScene();
  lw.StartLevel();
  lw.Run(2.5);
  auto zombies = lw.Zombies();
  ASSERT_EQ(zombies.size(), 2u);
  zombies[0]->Kill();
  lw.Run(7.0);
  EXPECT_FALSE(lw.gp->completeScene) << "one kill still missing";
  zombies[1]->Kill();
  lw.Run(5.8);
  EXPECT_FALSE(lw.gp->completeScene);
  lw.Run(0.4);
  EXPECT_TRUE(lw.gp->completeScene);
  EXPECT_EQ(trace.Events(lw.w(), "boss_arrived").size(), 1u);
}

// Gold starts 100 below the maximum and the reward is 700, so 600 of it is lost. Cash starts at
// the maximum and must stay there.
TEST(GameplayKills, ThePayoutStopsAtTheCounterMaximum) {
  LevelWorld lw;
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 1, 100}}, 700, 70));
  PlayerPrefs::SetInt(Utility::GOLD, counters::kCounterMax - 100);  // near the int range: once wrapped negative
  PlayerPrefs::SetInt(Utility::CASH, counters::kCounterMax);
  lw.BuildScene();
  lw.StartLevel();
  lw.Run(1.5);
  ASSERT_EQ(lw.Zombies().size(), 1u);
  lw.Zombies()[0]->Kill();
  lw.Run(6.5);
  ASSERT_TRUE(lw.gp->completeScene);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::GOLD, 0), counters::kCounterMax);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::CASH, 0), counters::kCounterMax);
}

TEST(GameplayKills, EveryCatalogueBossKindArrivesAndItsDeathWins) {
  // Includes the fifth mission's boss (runs like BossZombie1) and a level made of its boss alone.
  for (MC::ZombieType boss : {MC::Boss_Zombie2, MC::BossZommbie3, MC::BossZombieBoss5, MC::BossZombie1}) {
    // With 0 others the boss's own kill is the only one, so the level starts in the state of the
    // kill before last and the boss must arrive without any kill. With 1 other it arrives after
    // that zombie's death.
    for (int others : {0, 1}) {
      LevelWorld lw;
      std::vector<MC::ZombieInfo> list;
      if (others) list.push_back({MC::MaleZombie, others, 100});
      list.push_back({boss, 1, 100});
      lw.SetUpCampaign(LevelWorld::Level(1, 1, list));
      lw.BuildScene();
      lw.StartLevel();
      // The one ordinary zombie is due at 1.2 s, so it exists when the loop below kills it.
      lw.Run(1.3);
      for (FakeZombie* z : lw.Zombies())
        if (z->kind != boss) z->Kill();
      lw.Run(0.1);
      auto left = lw.Zombies();
      ASSERT_EQ(left.size(), 1u) << MC::ZombieTypeName(boss) << " others " << others;
      EXPECT_EQ(left[0]->kind, boss);
      left[0]->Kill();
      lw.Run(6.5);
      EXPECT_TRUE(lw.gp->completeScene) << MC::ZombieTypeName(boss) << " others " << others;
    }
  }
}

// The only zombie dies first, which starts the 6 s wait for the win, and the player dies right
// after. The death must cancel that pending win.
TEST(GameplayKills, PlayerDeathShowsTheLossScreenAndNoWinFollows) {
  LevelWorld lw;
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 1, 100}}));
  lw.BuildScene();
  lw.StartLevel();
  lw.Run(1.3);
  lw.Zombies().at(0)->Kill();
  lw.health->Damage(ash::fps::DamageInfo(1000.0f));
  lw.Run(0.1);
  EXPECT_TRUE(lw.gp->playerDead);
  EXPECT_TRUE(lw.gp->looseText->activeSelf());
  EXPECT_TRUE(lw.kit().paused());
  lw.gp->RestartMission();  // the loss screen's replay button resumes the game
  EXPECT_FALSE(lw.kit().paused());
  // Longer than the 6 s wait, and run after the pause has ended, because a paused game would hide
  // a win that still comes.
  lw.Run(7.0);
  EXPECT_FALSE(lw.gp->completeScene);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::GOLD, 0), 0);
}

// --- leaving ---

struct LeaveCase {
  const char* what;
  // storedCurrent is the level the mission had reached before leaving; it can be ahead of the
  // level just played.
  int mission, level, storedCurrent;
  bool won, toMenu;
  int currentAfter;
  bool missionCompleted, nextUnlocked;
};

// A win moves the current level on only when the level played is the current one: 3 becomes 4, but
// replaying 3 at 4 changes nothing. Winning level 10 leaves the number at 10, completes the
// mission and unlocks the next. Mission 2 is the last, so nothing is unlocked after it. Without a
// win the progress stays as it was.
TEST(GameplayLeave, ProgressUpdateRules) {
  const LeaveCase cases[] = {
      {"won level 3 at current 3", 1, 3, 3, true, true, 4, false, false},
      {"won level 3 again at current 4", 1, 3, 4, true, true, 4, false, false},
      {"won last level, replay", 1, 10, 10, true, false, 10, true, true},
      {"won last level of the last mission", 2, 10, 10, true, true, 10, true, false},
      {"lost level 3", 1, 3, 3, false, true, 3, false, false},
      {"unfinished, replay", 1, 3, 3, false, false, 3, false, false},
  };
  for (const LeaveCase& c : cases) {
    LevelWorld lw;
    TraceFile trace(lw.w());
    lw.SetUpCampaign(LevelWorld::Level(c.mission, c.level, {{MC::MaleZombie, 1, 100}}));
    PlayerPrefs::SetInt(Utility::CurrentLevelKey(c.mission), c.storedCurrent);
    // The record starts at 2 and this run has 5 head shots, so a moved record differs from an
    // untouched one.
    PlayerPrefs::SetInt(Utility::NoofHeadshotIn1LevelHighest, 2);
    auto provider = std::make_unique<ash::ads::ScriptedAdProvider>();
    // Taken before the pointer is moved into the AdSystem. The move hands over ownership but not
    // the object's address, so the reference stays valid while the system lives.
    ash::ads::ScriptedAdProvider& ads = *provider;
    lw.w().AddSystem<ash::ads::AdSystem>(lw.w(), std::move(provider), ash::ads::AdUnits{"b", "i", "r", "g", true});
    AdMob& admob = *lw.w().CreateObject("AdMob").AddComponent<AdMob>();
    lw.w().Frame();  // the interstitial loads
    lw.BuildScene();
    lw.gp->gameObject().SetActive(true);
    // The result is set by hand and no level is played, so each row tests the leaving step alone.
    lw.gp->completeScene = c.won;
    lw.gp->noOfHeadShot = 5;
    // Both ways out are called from a paused game and must release the pause.
    lw.kit().SetPaused(true);
    if (c.toMenu) lw.gp->LoadMenu();
    else lw.gp->RestartMission();

    EXPECT_FALSE(lw.kit().paused()) << c.what;
    EXPECT_EQ(ads.ads.at(admob.interstitial->handle()).shows, 1) << c.what << ": an interstitial on the way out";
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::CurrentLevelKey(c.mission), 0), c.currentAfter) << c.what;
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::MissionCompletedKey(c.mission), 0), c.missionCompleted ? 1 : 0) << c.what;
    // Missions are numbered from 1 and this list from 0, hence the - 1.
    EXPECT_EQ(lw.mc->allmissionObjective[size_t(c.mission - 1)].completed, c.missionCompleted) << c.what;
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::MissionUnlockedKey(c.mission + 1), 0), c.nextUnlocked ? 1 : 0) << c.what;
    // A newly unlocked mission starts at level 1. For a win in the last mission these keys, built
    // for mission 3, must still read 0.
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::CurrentLevelKey(c.mission + 1), 0), c.nextUnlocked ? 1 : 0) << c.what;
    // The head-shot record moves on leaving for the menu only, won or not.
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::NoofHeadshotIn1LevelHighest, 0), c.toMenu ? 5 : 2) << c.what;
    EXPECT_EQ(lw.mc->fromLocalMenu, c.toMenu) << c.what;
    const auto left = trace.Events(lw.w(), "level_left");
    ASSERT_EQ(left.size(), 1u) << c.what;
    // Replay goes back to the mission's own scene, ZombieBg1 for mission 1, and not to the menu.
    EXPECT_EQ(left[0]["to"], c.toMenu ? "UiMission" : "ZombieBg" + std::to_string(c.mission)) << c.what;
  }
}

// Unlocking sets a first level only where none has been reached: the stored 5 must not fall back
// to 1.
TEST(GameplayLeave, UnlockKeepsACurrentLevelAlreadyReached) {
  LevelWorld lw;
  lw.SetUpCampaign(LevelWorld::Level(1, 1, {{MC::MaleZombie, 1, 100}}));
  lw.BuildScene();
  PlayerPrefs::SetInt(Utility::CurrentLevelKey(2), 5);
  lw.gp->UnlockMission(2);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::MissionUnlockedKey(2), 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::CurrentLevelKey(2), 0), 5);
}

}  // namespace
