// Real ENet on loopback: a room server and three clients through a lossy, jittery relay.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "server/embedded_server.h"
#include "services/net/client.h"
#include "services/net/enet_transport.h"
#include "tests/server/harness.h"
#include "tests/server/udp_relay.h"

using namespace ash;
using namespace ash::net;

namespace {

// ENet's blocks still allocated, counted for the whole process: the callbacks go in before any
// ENet call (a static initialiser), as ENet requires; the transports' own start-up then finds
// ENet initialised.
std::atomic<long> g_enetBlocks{0};
void* CountedMalloc(size_t n) {
  void* p = std::malloc(n);
  if (p) g_enetBlocks.fetch_add(1);
  return p;
}
void CountedFree(void* p) {
  if (!p) return;
  g_enetBlocks.fetch_sub(1);
  std::free(p);
}
const bool g_enetCounted = [] {
  ENetCallbacks cb{};
  cb.malloc = CountedMalloc;
  cb.free = CountedFree;
  return enet_initialize_with_callbacks(ENET_VERSION, &cb) == 0;
}();

struct Bot {
  std::unique_ptr<NetClient> client;
  bool connected = false, joined = false, randomFailed = false;
  // Calls received, per sender actor, in arrival order.
  std::map<uint16_t, std::vector<int>> calls;
};

// Services every bot until `done` holds or `seconds` of wall time pass; false on time-out.
template <class F>
bool ServiceUntil(std::vector<std::unique_ptr<Bot>>& bots, F done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (auto& b : bots) b->client->Service();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace

TEST(EnetLoopback, ThreeClientsThroughLossAndJitterLoseNothingReliableAndShareTheClock) {
  std::string error;
  auto server = server::EmbeddedServer::Start(test::TestSettings(), error);
  ASSERT_TRUE(server) << error;
  test::UdpRelay relay(server->port(), 0.05, 0.040, 0.020, 1234);
  WallClock clock;

  std::vector<std::unique_ptr<Bot>> bots;
  for (int i = 0; i < 3; ++i) {
    auto b = std::make_unique<Bot>();
    b->client = std::make_unique<NetClient>(EnetConnect, clock);
    Bot* bp = b.get();
    NetListener l;
    l.onConnectedToMaster = [bp] { bp->connected = true; };
    l.onJoinRandomFailed = [bp](Refusal, const std::string&) { bp->randomFailed = true; };
    l.onJoinedRoom = [bp] { bp->joined = true; };
    l.onRpc = [bp](ViewHandle, const std::string&, const Args& args, const Player& sender) {
      bp->calls[sender.actor].push_back(std::stoi(std::get<std::string>(args.at(0))));
    };
    b->client->AddListener(l);
    ConnectSettings cs;
    cs.port = relay.port();
    ASSERT_TRUE(b->client->ConnectUsingSettings(cs, "2.1.9"));
    bots.push_back(std::move(b));
  }
  ASSERT_TRUE(ServiceUntil(bots, [&] { return bots[0]->connected && bots[1]->connected && bots[2]->connected; }, 10));

  // The first creates the room; the other two find it.
  bots[0]->client->JoinRandomRoom();
  ASSERT_TRUE(ServiceUntil(bots, [&] { return bots[0]->randomFailed; }, 5));
  bots[0]->client->CreateRoom({3, true});
  ASSERT_TRUE(ServiceUntil(bots, [&] { return bots[0]->joined; }, 5));
  for (int i = 1; i < 3; ++i) {
    bots[i]->client->JoinRandomRoom();
    ASSERT_TRUE(ServiceUntil(bots, [&] { return bots[i]->joined; }, 5));
  }
  for (auto& b : bots) EXPECT_EQ(b->client->RoomName(), bots[0]->client->RoomName());

  std::vector<ViewHandle> views;
  for (auto& b : bots) views.push_back(b->client->Instantiate("PlayerCharacter", {}, {}));
  ASSERT_TRUE(ServiceUntil(bots, [&] {
    for (auto& b : bots) if (b->client->Views().size() != 3) return false;
    return true;
  }, 5));

  // Each sends 40 numbered calls, a few per frame, while streaming its view.
  constexpr int kCalls = 40;
  for (int n = 0; n < kCalls; ++n) {
    for (size_t i = 0; i < bots.size(); ++i) {
      bots[i]->client->Rpc(views[i], "AttackTrigger", RpcTarget::All, {std::to_string(n)});
      bots[i]->client->SetViewInts(views[i], {n});
    }
    ServiceUntil(bots, [] { return false; }, 0.01);
  }
  const auto allArrived = [&] {
    for (auto& b : bots) {
      if (b->calls.size() != 3) return false;
      for (auto& [actor, seq] : b->calls) if (seq.size() < kCalls) return false;
    }
    return true;
  };
  ASSERT_TRUE(ServiceUntil(bots, allArrived, 15)) << "reliable calls lost";
  for (auto& b : bots)
    for (auto& [actor, seq] : b->calls) {
      ASSERT_EQ(seq.size(), size_t{kCalls}) << "from actor " << actor;
      for (int n = 0; n < kCalls; ++n) EXPECT_EQ(seq[n], n) << "out of order from actor " << actor;
    }
  // Streams got through too (the last value, unreliable-sequenced, arrives by repeats or keyframe).
  ASSERT_TRUE(ServiceUntil(bots, [&] {
    const StreamState* s = bots[1]->client->ReceivedState(bots[1]->client->HandleOf(views[0].id));
    return s && s->ints && (*s->ints)[0] == kCalls - 1;
  }, 3));

  // Clocks: after a few seconds of pings all three read the same server time.
  ServiceUntil(bots, [] { return false; }, 1.5);
  double lo = 1e300, hi = -1e300;
  for (auto& b : bots) {
    const double t = b->client->ServerTime();
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  EXPECT_LT(hi - lo, 0.020) << "spread of the three clocks, s";
  EXPECT_GT(relay.dropped(), 0u) << "the relay did lose packets";
  for (auto& b : bots) b->client->Disconnect();
  server->Stop();
}

// Wait takes the next event out of ENet and keeps it for Poll; a transport closed before that
// Poll must still free a packet it holds.
TEST(EnetLoopback, APacketWaitedForButNeverPolledIsFreedWithTheTransport) {
  ASSERT_TRUE(g_enetCounted);
  const long before = g_enetBlocks.load();
  std::string error;
  auto server = EnetServerTransport::Listen("127.0.0.1", 0, 4, error);
  ASSERT_TRUE(server) << error;
  auto client = EnetConnect("127.0.0.1", server->port());
  ASSERT_TRUE(client);

  TransportEvent e;
  PeerId peer = 0;
  bool clientUp = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((!peer || !clientUp) && std::chrono::steady_clock::now() < end) {
    server->Wait(0.005);
    while (server->Poll(e))
      if (e.kind == TransportEvent::Kind::Connected) peer = e.peer;
    client->Wait(0.005);
    while (client->Poll(e))
      if (e.kind == TransportEvent::Kind::Connected) clientUp = true;
  }
  ASSERT_TRUE(peer && clientUp) << "no connection on loopback";

  // Waiting long enough brings a packet into hand: the first is polled to show it, the second is
  // left held when the transport goes.
  const uint8_t payload[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  server->Send(peer, Channel::Reliable, payload);
  server->Flush();
  for (int i = 0; i < 200; ++i) client->Wait(0.01);
  ASSERT_TRUE(client->Poll(e));
  EXPECT_EQ(e.kind, TransportEvent::Kind::Received);
  EXPECT_EQ(e.data.size(), sizeof payload);
  server->Send(peer, Channel::Reliable, payload);
  server->Flush();
  for (int i = 0; i < 200; ++i) client->Wait(0.01);
  client.reset();
  server.reset();
  EXPECT_EQ(g_enetBlocks.load(), before) << "blocks ENet allocated and nobody freed";
}
