// Scene changes through the fade and the loading scene; the notice that progress cannot be saved.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/prefs/prefs.h"
#include "game/flow/SaveNotice.h"
#include "game/flow/SceneManagement.h"
#include "game/scenes/Scenes.h"
#include "tests/game/sim_world.h"

using namespace ash;

namespace {

// Runs scene changes in simulated time and, separately, the notice shown while preferences cannot
// be written. The fixture registers small scenes, starts in A and logs later loads with their
// times. SceneManagement::LoadScene raises the fade and passes through LoadingScene to the target,
// so one change gives two log entries. The notice test holds a lock on the real database file from
// a second SQLite connection.
struct FlowFixture : ::testing::Test {
  test::SimWorld sim;
  std::vector<std::pair<std::string, double>> loads;
  void SetUp() override {
    World& w = sim.w();
    w.scenes.Register("LoadingScene", [](World& w, Scene&) { BuildLoadingScene(w); });
    w.scenes.Register("A", [](World& w, Scene&) { AddSceneManagement(w); });
    w.scenes.Register("B", [](World& w, Scene&) { AddSceneManagement(w); });  // brings a duplicate
    w.scenes.Register("Overlay", [](World&, Scene&) {});
    w.scenes.sceneLoaded.Add(this, [this](Scene& s, LoadSceneMode) {
      loads.push_back({s.name(), double(sim.w().time.time)});
    });
    w.scenes.LoadScene("A");
    // LoadScene only queues the change; this carries it out, so SceneManagement::instance exists
    // before the tests use it.
    w.ApplyPendingLoads();
    sim.Run(1.1);  // the first load's own fade check runs out
    // Drops the entry for A, so index 0 in the tests is the first load they cause themselves.
    loads.clear();
  }
  bool FadeShown() { return SceneManagement::instance->fadeImage->gameObject().activeSelf(); }
};

TEST_F(FlowFixture, ChangePassesThroughLoadingAndClearsTheFadeASecondLater) {
  ASSERT_TRUE(SceneManagement::instance);
  SceneManagement* manager = SceneManagement::instance.get();
  sim.w().Frame();
  const double t0 = sim.w().time.time;
  manager->LoadScene("B");
  EXPECT_TRUE(FadeShown());
  EXPECT_EQ(manager->lastState, "A");
  // Long enough for the 0.5 s loading scene to hand over to B, yet short of the 1 s after which
  // the fade is cleared.
  sim.Run(0.8);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].first, "LoadingScene");
  EXPECT_NEAR(loads[0].second, t0, 0.02);
  EXPECT_EQ(loads[1].first, "B");
  EXPECT_NEAR(loads[1].second - loads[0].second, 0.5, 0.02);
  EXPECT_TRUE(FadeShown());
  // The loading scene's own check hides the fade 1 s after it became active.
  EXPECT_TRUE(sim.RunUntil([&] { return !FadeShown(); }, 1.0));
  // Measured from the loading scene and not from B, so the fade goes about half a second after B
  // arrives.
  EXPECT_NEAR(sim.w().time.time - loads[0].second, 1.0, 0.02);
  EXPECT_EQ(SceneManagement::instance.get(), manager) << "the duplicate in B removed itself";
  EXPECT_EQ(sim.w().FindObjectsOfType<SceneManagement>().size(), 1u);
}

TEST_F(FlowFixture, ReloadingTheActiveSceneBuildsItAfresh) {
  sim.w().Frame();
  SceneManagement::instance->LoadScene("A");
  sim.Run(1.0);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].first, "LoadingScene");
  EXPECT_EQ(loads[1].first, "A");
}

TEST_F(FlowFixture, AdditiveLoadLeavesTheFadeAlone) {
  SceneManagement::instance->fadeImage->gameObject().SetActive(true);
  // No manager call here: the overlay is loaded directly, and 2 s is twice the delay after which a
  // normal change would hide the fade.
  sim.w().scenes.LoadScene("Overlay", LoadSceneMode::Additive);
  sim.Run(2.0);
  EXPECT_TRUE(FadeShown());
}

}  // namespace

// A store locked by another program: the game's writes are kept, the player is told once, and
// the notice goes when the writes are saved.
namespace save_notice_test {

TEST(SaveNotice, TellsOnceWhileWritesAreKept) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ash-notice-XXXXXX").string();
  // mkdtemp writes the final name into the buffer it is given, so pattern must be a modifiable
  // string.
  const std::string dir = mkdtemp(pattern.data());
  {
    auto store = ash::PrefsStore::Open(dir);
    ASSERT_TRUE(store);
    store->KeepWritesThatFail();
    ash::PlayerPrefs::Bind(store.get());
    ash::VirtualClock clock{1.0 / 60.0};
    ash::World world(clock);
    auto* notice = world.CreateObject("SaveNotice").AddComponent<SaveNotice>();
    auto lockStore = [&] {
      sqlite3* other = nullptr;
      sqlite3_open((dir + "/prefs.db").c_str(), &other);
      // BEGIN IMMEDIATE takes SQLite's write lock at once, so the store's own writes are refused
      // until the ROLLBACK in release.
      sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      return other;
    };
    auto release = [](sqlite3* other) {
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    };
    world.Frame();
    EXPECT_FALSE(notice->showing());

    sqlite3* other = lockStore();
    ash::PlayerPrefs::SetInt("Ashgravegold", 100);
    world.Frame();
    EXPECT_TRUE(notice->showing());
    EXPECT_EQ(ash::PlayerPrefs::GetInt("Ashgravegold", 0), 100);
    release(other);
    // Waits up to 500 x 10 ms = 5 s of real time. No frame runs in the loop, so the store has to
    // save the kept writes by itself.
    for (int i = 0; i < 500 && store->keptWrites() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    world.Frame();
    EXPECT_FALSE(notice->showing()) << "saved: the notice goes";

    other = lockStore();
    ash::PlayerPrefs::SetInt("Ashgravegold", 200);
    world.Frame();
    EXPECT_FALSE(notice->showing()) << "told once per run";
    release(other);
    // Unbinds before the block ends, since the store is destroyed there and PlayerPrefs must not
    // keep pointing at it.
    ash::PlayerPrefs::Bind(nullptr);
  }
  auto reopened = ash::PrefsStore::Open(dir);
  EXPECT_EQ(reopened->GetInt("Ashgravegold", 0), 200) << "stored at the latest when the store closed";
  std::filesystem::remove_all(dir);
}

}  // namespace save_notice_test
