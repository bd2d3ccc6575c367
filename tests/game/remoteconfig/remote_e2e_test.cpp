// End to end on loopback: ashgrave-server with a test config, the game headless on one level
// against it, then `ashgrave-server events` counting the level's event; and a broken config.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/server/process.h"

using namespace ash::test;
namespace fs = std::filesystem;

namespace {

// Both programs are run from the build directory, so they must be built before these tests start.
std::string Server() { return BinaryDir() + "/apps/ashgrave-server/ashgrave-server"; }
std::string Game() { return BinaryDir() + "/apps/ashgrave/ashgrave"; }

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// child process opens the file.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Until the HTTP side answers (at most 5 s).
bool WaitForHttp(uint16_t port) {
  httplib::Client c("127.0.0.1", port);
  // 200 ms for each connection attempt. The 5 s limit is the sum of the pauses, 100 times 50 ms;
  // slow attempts come on top.
  c.set_connection_timeout(0, 200000);
  for (int i = 0; i < 100; ++i) {
    if (auto r = c.Get("/v1/config"); r && r->status == 200) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST(RemoteEndToEnd, TheConfiguredCashIsPaidAndTheLevelEventCounted) {
  const std::string root = TempPath("remote-e2e");
  fs::create_directories(root);
  WriteText(root + "/config.json", R"({"Mission2Level3Cash": 150.9, "OpponentSearchingTime": 30})");
  const uint16_t port = FreePort(SOCK_DGRAM);
  Child server({Server(), "--port", std::to_string(port), "--bind", "127.0.0.1", "--config", root + "/config.json",
                "--data-dir", root + "/server"},
               root + "/server.log");
  // The game must not start earlier: a fetch that finds no server leaves the built-in rewards, and
  // the cash check would fail.
  ASSERT_TRUE(WaitForHttp(port)) << server.Output();

  // `--level 3:4` counts from 1, so it is the level whose cash the config sets as
  // Mission2Level3Cash.
  Child game({Game(), "--headless", "--autoplay", "--level", "3:4", "--server", "127.0.0.1:" + std::to_string(port),
              "--data-dir", root + "/game", "--trace", root + "/trace.jsonl", "--quit-after", "600"},
             root + "/game.log");
  // The game has to exit before its trace is read, or the last lines could be missing.
  ASSERT_EQ(game.Wait(120), 0) << game.Output();
  EXPECT_NE(game.Output().find("mission 3 level 4 won"), std::string::npos) << game.Output();
  // The spaces on both sides keep 150 from matching inside a longer number such as 1500.
  EXPECT_NE(game.Output().find(" cash 150 "), std::string::npos) << game.Output();

  std::vector<std::string> applied, ads;
  std::ifstream trace(root + "/trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const auto e = nlohmann::json::parse(line);
    // A later remote_applied event replaces the earlier list, while the ads accumulate.
    if (e["event"] == "remote_applied") applied = e["keys"].get<std::vector<std::string>>();
    if (e["event"] == "ad_shown") ads.push_back(e["kind"]);
    if (e["event"] == "level_won") {
      EXPECT_EQ(e["cash"], 150);
    }
  }
  // This order is neither that of the config file nor alphabetical, so the comparison also fixes
  // the order in which the game reports its keys.
  EXPECT_EQ(applied, (std::vector<std::string>{"OpponentSearchingTime", "Mission2Level3Cash"}));
  EXPECT_NE(std::find(ads.begin(), ads.end(), "interstitial"), ads.end()) << "the result screen's exit";

  // Reads the data directory of the server while that server is still running, so the counts come
  // from what it has already stored.
  Child events({Server(), "events", "--data-dir", root + "/server"}, root + "/events.log");
  ASSERT_EQ(events.Wait(10), 0) << events.Output();
  // The newline ends the name, so an event for level 40 would not match.
  EXPECT_NE(events.Output().find("1 Mission_3_Level_4\n"), std::string::npos) << events.Output();

  // A server told to terminate is expected to shut down in order and return 0; its directory is
  // removed only after that.
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(5), 0) << server.Output();
  fs::remove_all(root);
}

TEST(RemoteEndToEnd, TheTutorialRoadReportsTheTutorialAndTheFirstLevel) {
  const std::string root = TempPath("remote-road");
  fs::create_directories(root);
  const uint16_t port = FreePort(SOCK_DGRAM);
  Child server({Server(), "--port", std::to_string(port), "--bind", "127.0.0.1", "--data-dir", root + "/server"},
               root + "/server.log");
  ASSERT_TRUE(WaitForHttp(port)) << server.Output();
  // No `--level` and an empty data directory: autoplay begins with the tutorial and then goes on
  // to mission 1 level 1, and both must be counted. The server runs without a config file here.
  Child game({Game(), "--headless", "--autoplay", "--server", "127.0.0.1:" + std::to_string(port), "--data-dir",
              root + "/game", "--quit-after", "600"},
             root + "/game.log");
  ASSERT_EQ(game.Wait(120), 0) << game.Output();
  EXPECT_NE(game.Output().find("tutorial done"), std::string::npos) << game.Output();
  Child events({Server(), "events", "--data-dir", root + "/server"}, root + "/events.log");
  ASSERT_EQ(events.Wait(10), 0) << events.Output();
  EXPECT_NE(events.Output().find("1 Tutorial_Level\n"), std::string::npos) << events.Output();
  EXPECT_NE(events.Output().find("1 Mission_1_Level_1\n"), std::string::npos) << events.Output();
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(5), 0) << server.Output();
  fs::remove_all(root);
}

TEST(RemoteEndToEnd, AConfigThatIsNotJsonOrOfTheWrongTypeStopsTheServerWithTheReason) {
  const std::string root = TempPath("remote-bad");
  fs::create_directories(root);
  const struct {
    // The first text breaks off before its closing brace; the second is valid JSON, but its value
    // is a list.
    const char* text;
    const char* reason;
  } cases[] = {{"{\"Mission2Level3Cash\": 150.9,", "not JSON"},
               {"{\"OpponentSearchingTime\": [30]}", "OpponentSearchingTime: wants a number, a text or true/false"}};
  for (const auto& c : cases) {
    // Overwrites the file of the previous case, whose server has been waited for by then.
    WriteText(root + "/config.json", c.text);
    Child server({Server(), "--port", std::to_string(FreePort(SOCK_DGRAM)), "--bind", "127.0.0.1", "--config",
                  root + "/config.json", "--data-dir", root + "/server"},
                 root + "/server.log");
    // No signal is sent: the server has to give up by itself, with status 2 and the reason in its
    // output.
    EXPECT_EQ(server.Wait(10), 2) << server.Output();
    EXPECT_NE(server.Output().find(c.reason), std::string::npos) << server.Output();
  }
  fs::remove_all(root);
}
