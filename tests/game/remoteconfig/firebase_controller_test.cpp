// FireBaseController in a headless world against the server's HTTP side in-process on loopback:
// what a fetch applies (only the keys returned, checked and clamped), the tutorial list after two
// fetches, no network, the e-mail field, the five analytics events, the account panel.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/input_field.h"
#include "game/remoteconfig/FireBaseController.h"
#include "game/remoteconfig/RemoteConfigSystem.h"
#include "server/http/http_service.h"
#include "server/http/server_store.h"
#include "tests/game/state/state_world.h"
#include "tests/server/process.h"

namespace fs = std::filesystem;
using namespace ash;

namespace {

// Holds one test's HTTP server, headless world and scratch directory. A test calls StartServer for
// an address, passes it to Launch, lets RunUntilFetched step the frames, and then reads the
// results through Cash, Gold, Applied or the controller. The server lives apart from the world, so
// a test can launch the game again without restarting it.
class FireBaseFixture : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time out of each other's
  // databases and traces.
  fs::path dir = fs::temp_directory_path() / ("ash-firebase-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<server::http::HttpService> service;
  std::unique_ptr<state_test::StateWorld> sim;
  // Points into the world that `sim` owns, so it is valid only until the next Launch, which sets
  // it again.
  MissionController* mc = nullptr;

  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override {
    // The world goes first, while the server it talks to is still there; the directory goes last,
    // because both keep files in it.
    sim.reset();
    service.reset();
    fs::remove_all(dir);
  }
  std::string StartServer(const std::string& values) {
    server::http::HttpSettings s;
    std::string error;
    auto v = server::http::RemoteValues::Parse(values, "test", error);
    EXPECT_TRUE(v) << error;
    s.values = *v;
    s.storePath = (dir / "server.db").string();
    // The smallest cost libsodium accepts, so that signing up in a test does not spend seconds on
    // hashing.
    s.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    s.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    // Port 0 lets the system pick a free one, which is why the address is built from
    // service->port() afterwards.
    service = server::http::HttpService::Start(std::move(s), "127.0.0.1", 0, error);
    EXPECT_TRUE(service) << error;
    return service ? "127.0.0.1:" + std::to_string(service->port()) : "";
  }
  // The game's start: the campaign manager with five missions of ten levels, then the service.
  FireBaseController& Launch(const std::string& server) {
    // Without this reset, make_unique would build the new world while the old one still existed,
    // because the assignment destroys the old one last.
    sim.reset();  // the earlier run has quit
    sim = std::make_unique<state_test::StateWorld>();
    sim->w().trace.Open((dir / "trace.jsonl").string());
    mc = &sim->AddController();
    // The catalogue's rewards encode their place: cash is 10 * mission + level and gold 100 *
    // mission + level, so mission 3 level 4 has 34 and 304. It is filled in before the service is
    // installed, so fetched rewards have levels to land on.
    mc->allmissionObjective = state_test::SmallCatalogue(5, 10);
    // The client directory is the same for each Launch within a test, so what one run stores there
    // is found by the next.
    InstallRemoteConfig(sim->w(), {server, (dir / "client").string(), 3.0});
    return *FireBaseController::instance;
  }
  remote::RemoteClient& Client() { return RemoteConfigSystem::Of(sim->w())->client(); }
  // Frames until the first fetch has completed (headless: each frame waits for the worker).
  void RunUntilFetched() {
    // On a repeat fetch the status has already left NoFetchYet, so the count of requests in flight
    // is needed as well. The limit of 30 frames turns a fetch that never ends into a failed check
    // instead of a hang.
    for (int i = 0; i < 30 && (Client().inFlight() > 0 || Client().Info().lastFetchStatus ==
                                                                remote::LastFetchStatus::NoFetchYet ||
                               Client().Info().lastFetchStatus == remote::LastFetchStatus::Pending);
         ++i)
      sim->w().Frame();
    sim->w().Frame();
  }
  // Mission and level count from 1 here but from 0 in the remote keys: Cash(3, 4) reads the entry
  // that Mission2Level3Cash sets.
  int Cash(int mission, int level) {
    return mc->allmissionObjective[size_t(mission - 1)].levelObjectiveList[size_t(level - 1)].earnedCash;
  }
  int Gold(int mission, int level) {
    return mc->allmissionObjective[size_t(mission - 1)].levelObjectiveList[size_t(level - 1)].earnedGold;
  }
  // Returns one key list per remote_applied event. It closes the trace first so that the file is
  // complete, so call it after the last frame that matters.
  std::vector<nlohmann::json> Applied() {
    sim->w().trace.Close();
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto e = nlohmann::json::parse(line);
      if (e["event"] == "remote_applied") out.push_back(e["keys"]);
    }
    return out;
  }
};

TEST_F(FireBaseFixture, AppliesOnlyTheKeysTheServerReturned) {
  const std::string server = StartServer(R"({"Mission2Level3Cash": 150.9, "Mission0Level0Gold": 7})");
  Launch(server);
  RunUntilFetched();
  EXPECT_EQ(Cash(3, 4), 150) << "150.9 truncated toward zero";
  EXPECT_EQ(Gold(1, 1), 7);
  // Everything the server did not name keeps the game's own value.
  EXPECT_EQ(Gold(3, 4), 304);
  EXPECT_EQ(Cash(1, 1), 11);
  EXPECT_EQ(Cash(5, 10), 60);
  EXPECT_EQ(mc->waitTimeforSearching, 80);
  EXPECT_TRUE(FireBaseController::instance->tutorialstringList.empty());
  // The inner braces make one JSON array of two strings, so this expects a single apply that named
  // both keys.
  EXPECT_EQ(Applied(), (std::vector<nlohmann::json>{{"Mission0Level0Gold", "Mission2Level3Cash"}}));
}

TEST_F(FireBaseFixture, ASecondFetchLeavesTenTutorialEntries) {
  // The search time keeps its fraction, unlike the cash rewards, which are cut to whole numbers.
  nlohmann::json values = {{"OpponentSearchingTime", 25.5}};
  for (int i = 0; i < 10; ++i) values["TutorialText" + std::to_string(i)] = "remote " + std::to_string(i);
  FireBaseController& fb = Launch(StartServer(values.dump()));
  RunUntilFetched();
  ASSERT_EQ(fb.tutorialstringList.size(), 10u);
  EXPECT_EQ(fb.tutorialstringList[9], "remote 9");
  EXPECT_EQ(mc->waitTimeforSearching, 25.5);
  fb.GetValueFromServer();
  RunUntilFetched();
  // A second fetch that appended would leave 20 entries here.
  EXPECT_EQ(fb.tutorialstringList.size(), 10u);
  EXPECT_EQ(fb.tutorialstringList[0], "remote 0");
  EXPECT_EQ(Applied().size(), 2u);
}

TEST_F(FireBaseFixture, NoNetworkKeepsTheBuiltInValues) {
  // Two ways to have no network: no address at all, and a port on which nothing listens.
  for (const std::string& server : {std::string(), "127.0.0.1:" + std::to_string(test::FreePort(SOCK_STREAM))}) {
    FireBaseController& fb = Launch(server);
    RunUntilFetched();
    EXPECT_EQ(Client().Info().lastFetchStatus, remote::LastFetchStatus::Failure) << server;
    EXPECT_EQ(Cash(3, 4), 34);
    EXPECT_EQ(Gold(5, 10), 510);
    EXPECT_EQ(mc->waitTimeforSearching, 80);
    EXPECT_TRUE(fb.tutorialstringList.empty());
    EXPECT_TRUE(Applied().empty());
  }
}

TEST_F(FireBaseFixture, UnusableNumbersAreRefusedOrClampedNeverTruncatedBlindly) {
  // Mission9 would be the tenth mission and the catalogue has five, so that key has no level to
  // land on.
  const std::string server = StartServer(R"({
    "OpponentSearchingTime": -5,
    "Mission0Level0Cash": 1e12,
    "Mission0Level1Cash": "lots",
    "Mission0Level2Cash": "75",
    "Mission0Level3Cash": -0.5,
    "Mission0Level4Gold": true,
    "Mission9Level0Cash": 5
  })");
  Launch(server);
  RunUntilFetched();
  EXPECT_EQ(mc->waitTimeforSearching, 0) << "clamped to [0, 3600]";
  // 1e12 does not fit in an int, so the limit has to be applied before the conversion.
  EXPECT_EQ(Cash(1, 1), int(FireBaseController::kMaxReward));
  EXPECT_EQ(Cash(1, 2), 12) << "a text that is no number is refused";
  EXPECT_EQ(Cash(1, 3), 75);
  // The built-in value is 14, so 0 shows that -0.5 was accepted and brought to zero, not refused.
  EXPECT_EQ(Cash(1, 4), 0);
  EXPECT_EQ(Gold(1, 5), 105) << "true/false is no number";
}

TEST_F(FireBaseFixture, NoServerTextReachesTheEmailField) {
  FireBaseController& fb = Launch(StartServer(R"({"Level1": "from the server"})"));
  GameObject& panel = sim->w().CreateObject("AccountPanel");
  auto* email = panel.AddComponent<InputField>();
  email->SetText("player@example.com");
  // The field is connected before the fetch completes, so a value meant for it would have
  // somewhere to go.
  fb.inputFieldEmail = email->self<InputField>();
  RunUntilFetched();
  // Shows that the text did arrive, so the unchanged field below is not just the result of a
  // failed fetch.
  EXPECT_EQ(Client().GetValue("Level1").StringValue, "from the server");
  EXPECT_EQ(email->text(), "player@example.com");
}

TEST_F(FireBaseFixture, TheFiveAnalyticsEventsReachTheServerByName) {
  FireBaseController& fb = Launch(StartServer("{}"));
  RunUntilFetched();
  fb.EventFire1();
  fb.FireLevelLogEvent(3);
  fb.FireLevelAndMissionLogevent(3, 4);
  fb.FireTutorialLogEvent();
  fb.MultiplayerGameStartLogEvent();
  // Events leave through a queue, so frames must run until it is empty before the database is
  // read.
  for (int i = 0; i < 30 && Client().pendingEvents() > 0; ++i) sim->w().Frame();
  ASSERT_EQ(Client().pendingEvents(), 0u);
  std::string error;
  auto store = server::http::ServerStore::Open((dir / "server.db").string(), error);
  // Mission and level go into the event name as passed, with no shift to the zero-based numbers of
  // the config keys.
  EXPECT_EQ(store->CountEvents(0), (std::map<std::string, int64_t>{{"TestGameStart", 1},
                                                                   {"Level3", 1},
                                                                   {"Mission_3_Level_4", 1},
                                                                   {"Tutorial_Level", 1},
                                                                   {"Multiplayer_level", 1}}));
}

TEST_F(FireBaseFixture, TheAccountPanelSignsUpAndTheStateChangeSetsTheUser) {
  FireBaseController& fb = Launch(StartServer("{}"));
  GameObject& panel = sim->w().CreateObject("AccountPanel");
  auto* email = panel.AddComponent<InputField>();
  auto* password = panel.AddComponent<InputField>();
  email->SetText("ana@example.com");
  password->SetText("a good password");
  fb.inputFieldEmail = email->self<InputField>();
  fb.inputFieldPassword = password->self<InputField>();
  RunUntilFetched();
  EXPECT_FALSE(fb.user);
  fb.SignUpUSer();
  for (int i = 0; i < 30 && !fb.user; ++i) sim->w().Frame();
  ASSERT_TRUE(fb.user);
  EXPECT_EQ(fb.user->email, "ana@example.com");
  EXPECT_EQ(fb.displayname, "");
  // Copied because the next Launch destroys the world that `fb` belongs to.
  const std::string id = fb.user->userId;
  // A later launch starts signed in (the state-changed call at set-up sees the stored account).
  FireBaseController& again = Launch("");
  sim->w().Frame();  // set-up runs when the controller first runs
  ASSERT_TRUE(again.user);
  EXPECT_EQ(again.user->userId, id);
}

}  // namespace
