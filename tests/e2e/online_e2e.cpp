// The online match with real processes on loopback: ashgrave-server and headless autoplay
// clients (real time, so the room wait and the match are shortened). Three clients meet in one
// room and agree on the board; only a winner's store gains the 100 cash. One client killed mid-
// match does not stop the others.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "tests/e2e/store.h"
#include "tests/server/process.h"

using namespace ash::test;

namespace {

std::string Game() { return BinaryDir() + "/apps/ashgrave/ashgrave"; }
std::string Server() { return BinaryDir() + "/apps/ashgrave-server/ashgrave-server"; }

struct Result {
  bool won = false;
  int kills = -1;
  std::map<std::string, int> board;  // labels as this client shows them
  std::string nickname;              // from its trace: "Player" + its seat
};

// The autoplay line and the nickname the trace recorded.
Result Read(const std::string& output, const std::string& tracePath) {
  Result r;
  std::smatch m;
  const std::regex line(R"(autoplay: online match (won|lost) kills (\d+) board ([^\n]*))");
  if (std::regex_search(output, m, line)) {
    r.won = m[1] == "won";
    r.kills = std::stoi(m[2]);
    std::istringstream in(m[3].str());
    std::string entry;
    while (in >> entry) {
      const auto eq = entry.find('=');
      if (eq != std::string::npos) r.board[entry.substr(0, eq)] = std::stoi(entry.substr(eq + 1));
    }
  }
  std::ifstream trace(tracePath);
  std::string l;
  const std::regex joined(R"re("event":"room_joined".*"nickname":"(Player\d)")re");
  while (std::getline(trace, l))
    if (std::regex_search(l, m, joined)) r.nickname = m[1];
  return r;
}

// The board with "you" named by the client's own label, so boards of different clients compare.
std::map<std::string, int> Absolute(const Result& r) {
  std::map<std::string, int> out;
  for (const auto& [label, kills] : r.board) out[label == "you" ? r.nickname : label] = kills;
  return out;
}

int Cash(const std::string& dir) {
  const auto store = ReadStore(dir + "/prefs.db");
  auto it = store.find("AshgraveCASH");
  if (it == store.end()) return 0;
  const auto colon = it->second.find(':');  // "int:100"
  return std::stoi(it->second.substr(colon + 1));
}

struct Client {
  std::string dir, trace;
  std::unique_ptr<Child> child;
};

Client StartClient(uint16_t port, const std::string& name, int charNo, const std::string& roomWait,
                   const std::string& matchSeconds) {
  Client c;
  c.dir = TempPath(name);
  std::filesystem::remove_all(c.dir);
  std::filesystem::create_directories(c.dir);
  c.trace = c.dir + "/trace.jsonl";
  c.child = std::make_unique<Child>(
      std::vector<std::string>{Game(), "--headless", "--online", "--autoplay", "--server", "127.0.0.1:" + std::to_string(port),
                               "--char", std::to_string(charNo), "--room-wait", roomWait, "--match-seconds", matchSeconds,
                               "--data-dir", c.dir, "--trace", c.trace},
      c.dir + ".out");
  return c;
}

// Waits (at most `seconds`) until a client's trace says it sits in a room. "Join a random room"
// creates one when none is open, so clients that ask at the same moment may each make their own
// room; the first client is let in first, so the others find its room (as players joining a
// waiting room do), however slowly this machine starts the processes.
bool WaitUntilInRoom(const Client& c, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(c.trace);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("\"room_joined\"") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::vector<Client> StartThreeClients(uint16_t port, const std::string& name, bool alternateChars,
                                      const std::string& matchSeconds) {
  std::vector<Client> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(StartClient(port, name + std::to_string(i), alternateChars ? i % 2 : 0, "30", matchSeconds));
    if (i == 0) {
      EXPECT_TRUE(WaitUntilInRoom(clients[0], 20)) << "the first client never joined a room";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  return clients;
}

}  // namespace

TEST(OnlineE2E, ThreeClientsMeetPlayAgreeAndOnlyWinnersArePaid) {
  const uint16_t port = FreePort(SOCK_DGRAM);
  Child server({Server(), "--port", std::to_string(port), "--bind", "127.0.0.1", "--data-dir", TempPath("online-srv")},
               TempPath("online-srv.out"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<Client> clients = StartThreeClients(port, "online", true, "8");
  std::vector<Result> results;
  for (auto& c : clients) {
    EXPECT_EQ(c.child->Wait(60), 0) << c.child->Output().substr(0, 2000);
    results.push_back(Read(c.child->Output(), c.trace));
  }
  std::set<std::string> seats;
  for (const auto& r : results) {
    ASSERT_GE(r.kills, 0) << "no autoplay line";
    seats.insert(r.nickname);
    EXPECT_EQ(r.board.size(), 3u) << r.nickname << ": " << [&] {
      std::string b;
      for (const auto& [label, kills] : r.board) b += label + "=" + std::to_string(kills) + " ";
      return b;
    }();
    EXPECT_EQ(r.board.count("Player2") + r.board.count("Player3") + r.board.count("Player1"), 2u)
        << "three humans: no teammate, the two others by seat";
  }
  EXPECT_EQ(seats, (std::set<std::string>{"Player1", "Player2", "Player3"})) << "one room";
  for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(Absolute(results[i]), Absolute(results[0]));
  for (size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(Cash(clients[i].dir), results[i].won ? 100 : 0);
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(5), 0);
}

TEST(OnlineE2E, AClientKilledMidMatchDoesNotStopTheOthers) {
  const uint16_t port = FreePort(SOCK_DGRAM);
  Child server({Server(), "--port", std::to_string(port), "--bind", "127.0.0.1", "--data-dir", TempPath("online-srv2")},
               TempPath("online-srv2.out"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<Client> clients = StartThreeClients(port, "online-k", false, "10");
  // The master goes in the middle of the match.
  bool inMatch = false;
  for (int i = 0; i < 400 && !inMatch; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream t(clients[0].trace);
    std::string l;
    while (std::getline(t, l)) inMatch |= l.find("\"match_started\"") != std::string::npos;
  }
  ASSERT_TRUE(inMatch);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  clients[0].child->Signal(SIGKILL);
  for (size_t i = 1; i < clients.size(); ++i) {
    EXPECT_EQ(clients[i].child->Wait(60), 0) << clients[i].child->Output().substr(0, 2000);
    const Result r = Read(clients[i].child->Output(), clients[i].trace);
    EXPECT_GE(r.kills, 0) << "the match ended with a board";
  }
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(5), 0);
}
