// The client against a hand-driven server end: bad or surprising server input is dropped and
// counted, never fatal; callbacks run only inside Service().
#include <gtest/gtest.h>

#include "services/net/client.h"
#include "services/net/memory_transport.h"

using namespace ash;
using namespace ash::net;

namespace {

struct FakeServer {
  MemoryNetwork net;
  PeerId client = 0;
  void Send(const ServerMessage& m) { net.server().Send(client, Channel::Reliable, Encode(m)); }
  void SendBytes(const Bytes& b) { net.server().Send(client, Channel::Reliable, b); }
  // Reads what the client sent; remembers its id.
  std::vector<ClientMessage> Read() {
    std::vector<ClientMessage> got;
    TransportEvent ev;
    while (net.server().Poll(ev)) {
      client = ev.peer;
      if (ev.kind != TransportEvent::Kind::Received) continue;
      auto d = DecodeClient(ev.data);
      if (d.message) got.push_back(*d.message);
    }
    return got;
  }
};

}  // namespace

TEST(NetClient, SurvivesBadServerInputAndDispatchesOnlyFromService) {
  FakeServer s;
  VirtualClock clock;
  NetClient c([&](const std::string&, uint16_t) { return s.net.Connect(); }, clock);
  std::vector<std::string> log;
  NetListener l;
  l.onConnectedToMaster = [&] { log.push_back("master"); };
  l.onJoinedRoom = [&] { log.push_back("joined"); };
  l.onRpc = [&](ViewHandle, const std::string& m, const Args&, const Player&) { log.push_back("rpc " + m); };
  l.onPlayerLeft = [&](const Player& p) { log.push_back("left " + std::to_string(p.actor)); };
  c.AddListener(l);
  ASSERT_TRUE(c.ConnectUsingSettings({}, "2.1.9"));
  EXPECT_FALSE(c.ConnectUsingSettings({}, "2.1.9")) << "already connecting";
  c.Service();
  const auto hello = s.Read();
  ASSERT_EQ(hello.size(), 1u);
  EXPECT_EQ(std::get<Hello>(hello[0]).gameVersion, "2.1.9");

  s.Send(Welcome{"me", 10});
  s.Send(RoomJoined{"r", 3, true, true, 1, 1, ""});
  s.Send(PlayerEntered{1, "me", "Player1", {}});
  s.Send(JoinComplete{});
  s.SendBytes({});                              // empty
  s.SendBytes({1, 0, 0});                       // a client message id
  s.SendBytes({250});                           // unknown id
  s.SendBytes({64, 5, 0, 'a'});                 // truncated welcome
  s.Send(PlayerLeft{9});                        // nobody of that actor
  s.Send(MasterChanged{9});
  s.Send(RpcEvent{1, 12345, "AttackTrigger", {}});  // no such view
  s.Send(StreamEvent{{{12345, {std::vector<int32_t>{1}, {}, {}}}}});
  s.Send(Destroyed{12345});
  c.Service();
  EXPECT_EQ(c.stats().malformed, 4u);
  EXPECT_EQ(log, (std::vector<std::string>{"master", "joined"}));
  EXPECT_TRUE(c.InRoom());
  EXPECT_EQ(c.PlayerCount(), 1);

  // The client's own actions are reported at the next Service(), not inside the call.
  s.Send(MasterChanged{1});
  c.Service();
  const ViewHandle v = c.InstantiateRoomObject("MaleNormalZombie", {}, {});
  ASSERT_TRUE(v);
  EXPECT_TRUE(c.Rpc(v, "SettriggerWalk", RpcTarget::AllBuffered, {}));
  EXPECT_FALSE(c.Rpc(v, "AttackTrigger", RpcTarget::All, {std::numeric_limits<double>::quiet_NaN()}))
      << "non-finite values are refused before sending";
  EXPECT_EQ(log.size(), 2u);
  c.Service();
  EXPECT_EQ(log.back(), "rpc SettriggerWalk");

  // The connection closing from the server's side ends the room.
  s.net.server().Disconnect(s.client);
  c.Service();
  EXPECT_FALSE(c.IsConnected());
  EXPECT_FALSE(c.IsValid(v));
}

TEST(NetClient, ConnectTimesOut) {
  VirtualClock clock;
  MemoryNetwork net;  // its server end never answers
  NetClient c([&](const std::string&, uint16_t) { return net.Connect(); }, clock);
  std::string why;
  NetListener l;
  l.onDisconnected = [&](Refusal, const std::string& r) { why = r; };
  c.AddListener(l);
  ConnectSettings cs;
  cs.timeoutSeconds = 6;
  c.ConnectUsingSettings(cs, "2.1.9");
  clock.Advance(5.9);
  c.Service();
  EXPECT_TRUE(c.IsConnecting());
  clock.Advance(0.2);
  c.Service();
  EXPECT_FALSE(c.IsConnecting());
  EXPECT_NE(why.find("no answer from the server within 6"), std::string::npos) << why;
}
