// The online match with real processes on loopback: ashgrave-server and headless autoplay
// clients (real time, so the room wait and the match are shortened). Three clients meet in one
// room and agree on the board; only a winner's store gains the 100 cash. One client killed mid-
// match does not stop the others.
#include "tests/e2e/online_e2e.h"

using namespace ash::test;

namespace {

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
