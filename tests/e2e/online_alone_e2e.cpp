// One headless autoplay client alone against ashgrave-server on loopback (real time): the empty
// seats go to two AI teammates, the match is played to its board, and the client leaves.
#include "tests/e2e/online_e2e.h"

using namespace ash::test;

TEST(OnlineE2E, AClientAlonePlaysWithTwoTeammatesAndFinishes) {
  const uint16_t port = FreePort(SOCK_DGRAM);
  Child server({Server(), "--port", std::to_string(port), "--bind", "127.0.0.1", "--data-dir", TempPath("online-srv1")},
               TempPath("online-srv1.out"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A room wait of 10 s fills the seats at once; the match starts 10 s later and lasts 6 s.
  Client c = StartClient(port, "online-alone", 1, "10", "6");
  ASSERT_EQ(c.child->Wait(60), 0) << c.child->Output().substr(0, 2000);
  const Result r = Read(c.child->Output(), c.trace);
  ASSERT_GE(r.kills, 0) << "no autoplay line: " << c.child->Output().substr(0, 2000);
  EXPECT_EQ(r.nickname, "Player1");
  EXPECT_EQ(r.board.size(), 3u);
  EXPECT_EQ(r.board.count("you") + r.board.count("Player2") + r.board.count("Player3"), 3u) << "two AI teammates";
  EXPECT_EQ(r.board.at("you"), r.kills);
  EXPECT_EQ(Cash(c.dir), r.won ? 100 : 0);
  std::ifstream trace(c.trace);
  std::stringstream text;
  text << trace.rdbuf();
  EXPECT_NE(text.str().find(R"("event":"seats_filled")"), std::string::npos);
  EXPECT_NE(text.str().find(R"("humans":1)"), std::string::npos) << "one human: the seats went to teammates";
  EXPECT_NE(text.str().find(R"("event":"match_ended")"), std::string::npos);
  EXPECT_NE(text.str().find(R"("event":"online_left")"), std::string::npos) << "back to the menu after the board";
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(5), 0);
}

