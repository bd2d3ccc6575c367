// Two room servers sharing a room directory in a real redis-server that the test starts on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <thread>

#include "server/embedded_server.h"
#include "server/redis_directory.h"
#include "services/net/client.h"
#include "services/net/enet_transport.h"
#include "tests/server/harness.h"
#include "tests/server/process.h"

using namespace ash;
using namespace ash::test;

namespace {

// Gives each test its own redis-server process on a free port, so rooms from one test are not seen
// by the next. `probe_` is a directory connection used only to learn when the server is ready.
class RedisFleet : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here still runs TearDown, which is why TearDown checks `redis_` before using it.
    if (!std::filesystem::exists("/usr/bin/redis-server")) GTEST_SKIP() << "redis-server is not installed";
    port_ = FreePort(SOCK_STREAM);
    // With daemonize off, redis stays the direct child of the test, so the pid that Child signals
    // and waits for is the server's own.
    redis_ = std::make_unique<Child>(
        std::vector<std::string>{"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                                 "--appendonly", "no", "--daemonize", "no"},
        TempPath("redis.log"));
    // Connecting is the readiness check: the loop ends at the first connection that succeeds,
    // usually well before the limit.
    for (int i = 0; i < 250 && !probe_; ++i) {  // up to 5 s for it to listen
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::string error;
      probe_ = server::RedisDirectory::Connect(address(), "2.1.9", error);
    }
    ASSERT_TRUE(probe_) << redis_->Output();
  }
  void TearDown() override {
    // The connection closes before its server is told to stop. If redis ignores SIGTERM for 5 s,
    // Child's destructor kills it.
    probe_.reset();
    if (redis_) {
      redis_->Signal(SIGTERM);
      redis_->Wait(5);
    }
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Each call opens a new connection, which stands in for a separate server process.
  std::unique_ptr<server::RedisDirectory> Directory(const std::string& version = "2.1.9") {
    std::string error;
    auto d = server::RedisDirectory::Connect(address(), version, error);
    EXPECT_TRUE(d) << error;
    return d;
  }

  uint16_t port_ = 0;
  std::unique_ptr<Child> redis_;
  std::unique_ptr<server::RedisDirectory> probe_;
};

}  // namespace

TEST_F(RedisFleet, SeatReservationIsAtomicAcrossConnections) {
  auto owner = Directory();
  const std::string room = owner->NewRoomName();
  ASSERT_TRUE(owner->Open(room, {"127.0.0.1", 4000}, 3));  // the creator holds one of three seats

  // Eight connections (as eight server processes would) race for the two free seats.
  std::vector<std::unique_ptr<server::RedisDirectory>> dirs;
  // The connections are opened before any thread starts, so the threads compete on Reserve and not
  // on connecting.
  for (int i = 0; i < 8; ++i) dirs.push_back(Directory());
  std::vector<std::optional<server::Reservation>> got(dirs.size());
  std::vector<std::thread> threads;
  // Each thread uses its own connection and writes only its own slot of `got`, which was sized
  // beforehand, so no lock is needed.
  for (size_t i = 0; i < dirs.size(); ++i) threads.emplace_back([&, i] { got[i] = dirs[i]->Reserve(0); });
  for (auto& t : threads) t.join();
  int won = 0;
  for (const auto& g : got)
    if (g) {
      ++won;
      EXPECT_EQ(g->room, room);
      EXPECT_EQ(g->server, (server::ServerAddress{"127.0.0.1", 4000}));
      // The claim goes through the owner's connection, although another connection made the
      // reservation: the ticket is shared through Redis.
      EXPECT_TRUE(owner->Claim(room, g->ticket, 0));
      EXPECT_FALSE(owner->Claim(room, g->ticket, 0)) << "a ticket is claimed once";
    }
  // Three seats less the creator's leaves two, so six of the eight attempts must come back empty.
  EXPECT_EQ(won, 2);
  EXPECT_FALSE(owner->Reserve(0)) << "the room is full";
  EXPECT_FALSE(Directory("2.2.0")->Reserve(0)) << "servers of another game version see no rooms here";
  owner->Left(room);
  // This reservation takes the freed seat, so the room is full again.
  EXPECT_TRUE(owner->Reserve(0)) << "a leaver frees a seat";
  owner->SetOpen(room, false);
  // Frees another seat after closing, so the refusal that follows is due to the closed state and
  // not to a full room.
  owner->Left(room);
  EXPECT_FALSE(owner->Reserve(0)) << "a closed room takes no one";
  EXPECT_FALSE(owner->Claim(room, "forged-ticket", 0));
  owner->Close(room);
  EXPECT_FALSE(owner->Reserve(0));
}

TEST_F(RedisFleet, NineBotsFillThreeRoomsOfThreeAcrossTwoServers) {
  // Each server has its own directory connection to the same Redis. Here the clients use ENet and
  // real time, unlike the in-memory tests.
  std::string error;
  auto a = server::EmbeddedServer::Start(TestSettings(), error, 0, std::shared_ptr<server::RoomDirectory>(Directory()));
  ASSERT_TRUE(a) << error;
  auto b = server::EmbeddedServer::Start(TestSettings(), error, 0, std::shared_ptr<server::RoomDirectory>(Directory()));
  ASSERT_TRUE(b) << error;

  WallClock clock;
  struct Bot {
    std::unique_ptr<net::NetClient> client;
    bool joined = false;
    // Where the bot connects first. A redirect may take it to the other server, so this is
    // compared with its final room below.
    uint16_t firstServer = 0;
  };
  std::vector<std::unique_ptr<Bot>> bots;
  for (int i = 0; i < 9; ++i) {
    auto bot = std::make_unique<Bot>();
    bot->client = std::make_unique<net::NetClient>(net::EnetConnect, clock);
    Bot* bp = bot.get();
    // The listener uses plain pointers to the bot and its client. Both are heap objects kept in
    // `bots`, so moving the unique_ptr does not affect them.
    net::NetClient* c = bot->client.get();
    net::NetListener l;
    l.onConnectedToMaster = [c] { c->JoinRandomRoom(); };
    // Only a bot that finds no free seat opens a room, and the rest fill it.
    l.onJoinRandomFailed = [c](net::Refusal, const std::string&) { c->CreateRoom({3, true}); };
    l.onJoinedRoom = [bp] { bp->joined = true; };
    bot->client->AddListener(l);
    bot->firstServer = i % 2 ? b->port() : a->port();
    bots.push_back(std::move(bot));
  }
  // Bots start 150 ms apart, alternating between the two servers.
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(20);
  size_t started = 0;
  for (;;) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Bot 0 starts at 0 s and bot 8 at 1.2 s. If a pass was slow, the inner loop starts all the
    // bots that are due. Without the gaps, many could ask before any room exists and each create
    // one.
    while (started < bots.size() && t >= 0.15 * started) {
      net::ConnectSettings cs;
      cs.port = bots[started]->firstServer;
      ASSERT_TRUE(bots[started]->client->ConnectUsingSettings(cs, "2.1.9"));
      ++started;
    }
    bool all = started == bots.size();
    for (auto& bot : bots) {
      // Every client is serviced on every pass, even when `all` is already false; otherwise its
      // connection would stall.
      bot->client->Service();
      all = all && bot->joined && bot->client->PlayerCount() == 3;
    }
    if (all) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the bots did not all meet";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::map<std::string, std::vector<int>> rooms;
  for (int i = 0; i < 9; ++i) rooms[bots[i]->client->RoomName()].push_back(i);
  ASSERT_EQ(rooms.size(), 3u);
  bool mixed = false;  // a room whose members first knocked at different servers (a redirect)
  for (const auto& [name, members] : rooms) {
    EXPECT_EQ(members.size(), 3u) << name;
    for (int i : members) EXPECT_EQ(bots[i]->client->PlayerCount(), 3) << "no over-full room";
    // Each member is compared with the first one. A room of bots 0, 1 and 2 knocked at a, b, a, so
    // it counts as mixed.
    for (int i : members) mixed = mixed || bots[i]->firstServer != bots[members[0]]->firstServer;
  }
  EXPECT_TRUE(mixed) << "rooms were shared across the two servers";
  // The clients disconnect while both servers are still running.
  for (auto& bot : bots) bot->client->Disconnect();
  a->Stop();
  b->Stop();
}
