// The executables: ashgrave-server with three net-bot clients in another process.
#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <regex>
#include <set>

#include "tests/server/process.h"

using namespace ash::test;

namespace {

std::string Server() { return BinaryDir() + "/apps/ashgrave-server/ashgrave-server"; }
std::string Bot() { return BinaryDir() + "/apps/net-bot/net-bot"; }

// bot lines -> field maps
std::vector<std::map<std::string, std::string>> BotLines(const std::string& out) {
  std::vector<std::map<std::string, std::string>> lines;
  std::istringstream in(out);
  std::string line;
  // Matches name=value pairs, a value ending at the first white space: "bot 1 room=ab players=3"
  // yields room as ab and players as 3. A repeated name keeps its last value.
  const std::regex field(R"((\w+)=(\S+))");
  while (std::getline(in, line)) {
    // A match at position 0 means the line starts with "bot "; other log output is skipped.
    if (line.rfind("bot ", 0) != 0) continue;
    std::map<std::string, std::string> m;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), field); it != std::sregex_iterator(); ++it)
      m[(*it)[1]] = (*it)[2];
    lines.push_back(m);
  }
  return lines;
}

}  // namespace

TEST(Binaries, ThreeBotsMeetOnTheServerAndItStopsCleanly) {
  // The server listens for its clients over UDP, so the free port is sought with a datagram
  // socket.
  const uint16_t port = FreePort(SOCK_DGRAM);
  Child server({Server(), "--port", std::to_string(port), "--bind", "127.0.0.1", "--data-dir", TempPath("srvdata")},
               TempPath("server.log"));
  // Gives the server time to start or exit, so a failed start is reported here with its log rather
  // than as bots that cannot join.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(server.running()) << server.Output();
  Child bots({Bot(), "--server", "127.0.0.1:" + std::to_string(port), "--bots", "3", "--seconds", "2.5"},
             TempPath("bots.log"));
  ASSERT_EQ(bots.Wait(20), 0) << bots.Output();
  const auto lines = BotLines(bots.Output());
  // Must stop the test on a mismatch, because the loop reads lines[0].
  ASSERT_EQ(lines.size(), 3u) << bots.Output();
  int masters = 0;
  for (const auto& l : lines) {
    // A field missing from a line makes at() throw, which also fails the test.
    EXPECT_EQ(l.at("room"), lines[0].at("room")) << "the same room";
    EXPECT_EQ(l.at("players"), "3");
    EXPECT_EQ(l.at("start_time"), lines[0].at("start_time")) << "the same room property";
    EXPECT_EQ(l.at("views"), "3") << "the same objects";
    EXPECT_EQ(l.at("senders"), "2") << "calls from both others";
    EXPECT_NEAR(std::stod(l.at("server_time")), std::stod(lines[0].at("server_time")), 0.05) << "the same clock";
    // The comparison adds 1 for each bot that calls itself master; exactly one may.
    masters += l.at("master") == "1";
  }
  EXPECT_EQ(masters, 1);

  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(2), 0) << "a clean stop within 2 s";
  EXPECT_NE(server.Output().find("stopped"), std::string::npos) << server.Output();
  EXPECT_TRUE(std::filesystem::is_directory(TempPath("srvdata"))) << "--data-dir is created";
  std::filesystem::remove_all(TempPath("srvdata"));
}

TEST(Binaries, HelpAndBadOptions) {
  Child help({Server(), "--help"}, TempPath("help.log"));
  EXPECT_EQ(help.Wait(5), 0);
  for (const char* opt : {"--port", "--http-port", "--data-dir", "--redis"})
    EXPECT_NE(help.Output().find(opt), std::string::npos) << opt;
  // The address has no port, so the server must refuse it with exit code 2 and explain the
  // expected form.
  Child bad({Server(), "--redis", "nowhere"}, TempPath("bad.log"));
  EXPECT_EQ(bad.Wait(5), 2);
  EXPECT_NE(bad.Output().find("must be HOST:PORT"), std::string::npos) << bad.Output();
  // The bot is meant to find nothing at port 1 and has to give up by itself within the 20 s limit.
  Child oldBot({Bot(), "--server", "127.0.0.1:1", "--bots", "1", "--seconds", "0.1"}, TempPath("oldbot.log"));
  EXPECT_EQ(oldBot.Wait(20), 1) << "no server: the bot says it did not join";
}
