/*
 * Runs a RoomServer and its clients in a single thread. AddClient and AddRaw attach peers to the
 * same memory network, Pump steps the server and then services the peers, and Run moves the
 * virtual clock before each pump. Nothing progresses between those calls, so a test queues
 * requests, pumps, and then reads a log or the server's state. Library clients report through
 * listener callbacks into TestClient::log, while RawPeer keeps the decoded messages themselves.
 * Both kinds are heap objects held by the harness, so references given to a test survive later
 * additions.
 */
#pragma once
// A room server and its clients on the in-memory network and a virtual clock: every step is
// deterministic. Clients log their callbacks as short lines ("joined", "entered 2", "rpc AttackTrigger").
#include <memory>
#include <string>
#include <vector>

#include "server/room_server.h"
#include "services/net/client.h"
#include "services/net/memory_transport.h"

namespace ash::test {

// The odd spellings are part of the names: tests must repeat them exactly, since a template or
// method not listed here is refused. AttackTrigger takes one string and SettriggerWalk takes
// nothing.
inline net::Contract GameContract() {
  std::string error;
  return *net::Contract::FromJson(
      R"({"templates": ["MaleNormalZombie", "LadyNormalombie", "Male2Multiplayer _new 1", "PlayerCharacter"],
          "calls": {"AttackTrigger": ["string"], "SettriggerWalk": []}})",
      error);
}

// Tests that need other limits take this value, change single fields such as strikeLimit, and pass
// it to the Harness.
inline server::ServerSettings TestSettings() {
  server::ServerSettings s;
  s.contract = GameContract();
  s.seed = 42;
  return s;
}

struct TestClient {
  std::unique_ptr<net::NetClient> client;
  std::vector<std::string> log;
  // Lets `a->JoinRandomRoom()` reach the library client while `a.Saw(...)` reads the log of the
  // same object.
  net::NetClient* operator->() { return client.get(); }
  bool Saw(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
  // Counts whole-line matches, so the actor suffix is needed: "rpc SettriggerWalk" alone would
  // match nothing.
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : log) n += l == line;
    return n;
  }
};

// A client that speaks raw protocol messages (to send what our library never would).
struct RawPeer {
  std::unique_ptr<net::Transport> t;
  void Send(const net::ClientMessage& m, net::Channel ch = net::Channel::Reliable) { t->Send(0, ch, net::Encode(m)); }
  // Skips Encode, so malformed or even empty payloads can be put on the wire.
  void SendBytes(const net::Bytes& b) { t->Send(0, net::Channel::Reliable, b); }
  std::vector<net::ServerMessage> got;
  bool closed = false;
  void Drain() {
    net::TransportEvent ev;
    while (t->Poll(ev)) {
      // `closed` latches and `got` is kept, so a refusal received just before the disconnect can
      // still be read afterwards.
      if (ev.kind == net::TransportEvent::Kind::Disconnected) closed = true;
      if (ev.kind != net::TransportEvent::Kind::Received) continue;
      auto d = net::DecodeServer(ev.data);
      if (d.message) got.push_back(*d.message);
    }
  }
  // Searches from the newest message back. The pointer refers into `got`, which a later Drain may
  // reallocate: copy the message if it is needed after another pump.
  template <class T>
  const T* Last() const {
    for (auto it = got.rbegin(); it != got.rend(); ++it)
      if (const T* m = std::get_if<T>(&*it)) return m;
    return nullptr;
  }
};

class Harness {
 public:
  explicit Harness(server::ServerSettings settings = TestSettings())
      : directory_(7), server_(net_.server(), clock_, directory_, std::move(settings)) {}

  TestClient& AddClient(const std::string& version = "2.1.9") {
    auto c = std::make_unique<TestClient>();
    // The connect function ignores host and port, so this client reaches the harness's own server
    // whatever address it is given.
    c->client = std::make_unique<net::NetClient>(
        [this](const std::string&, uint16_t) { return net_.Connect(); }, clock_);
    TestClient* tc = c.get();
    net::NetListener l;
    // The callbacks keep this reference. It stays good when `c` moves into clients_, because only
    // the pointer moves, not the TestClient.
    auto& log = tc->log;
    l.onConnectedToMaster = [&log] { log.push_back("master-connected"); };
    l.onJoinRandomFailed = [&log](net::Refusal, const std::string&) { log.push_back("random-failed"); };
    l.onCreateRoomFailed = [&log](net::Refusal, const std::string&) { log.push_back("create-failed"); };
    l.onJoinedRoom = [&log] { log.push_back("joined"); };
    l.onLeftRoom = [&log] { log.push_back("left-room"); };
    l.onPlayerEntered = [&log](const net::Player& p) { log.push_back("entered " + std::to_string(p.actor)); };
    l.onPlayerLeft = [&log](const net::Player& p) { log.push_back("left " + std::to_string(p.actor)); };
    l.onMasterClientSwitched = [&log](const net::Player& p) { log.push_back("master " + std::to_string(p.actor)); };
    l.onDisconnected = [&log](net::Refusal code, const std::string& why) {
      log.push_back("disconnected " + std::to_string(int(code)) + " " + why);
    };
    l.onLoadScene = [&log](const std::string& s) { log.push_back("scene " + s); };
    l.onRoomPropertiesUpdate = [&log](const net::Properties& p) {
      for (const auto& kv : p) log.push_back("room-prop " + kv.first);
    };
    l.onInstantiate = [&log](net::ViewHandle, const std::string& t, const net::Vec3&, const net::Quat&) {
      log.push_back("instantiate " + t);
    };
    l.onDestroy = [&log](net::ViewHandle h) { log.push_back("destroy " + std::to_string(h.id)); };
    l.onRpc = [&log](net::ViewHandle, const std::string& m, const net::Args&, const net::Player& s) {
      log.push_back("rpc " + m + " from " + std::to_string(s.actor));
    };
    l.onViewUpdated = [&log](net::ViewHandle h) { log.push_back("stream " + std::to_string(h.id)); };
    l.onRefused = [&log](uint8_t, net::Refusal code, const std::string&) {
      log.push_back("refused " + std::to_string(int(code)));
    };
    // The listener goes in before connecting, so that no early callback is missed.
    tc->client->AddListener(l);
    net::ConnectSettings cs;
    cs.nickname = "bot";
    tc->client->ConnectUsingSettings(cs, version);
    clients_.push_back(std::move(c));
    return *tc;
  }

  // A connected client in a room: joins a random room, or creates one of `maxPlayers` when none.
  TestClient& Join(uint8_t maxPlayers = 3) {
    TestClient& c = AddClient();
    Pump();
    c->JoinRandomRoom();
    Pump();
    // The client is new, so this line can only come from the request just above. `maxPlayers`
    // matters only on this path; joining an existing room keeps that room's size.
    if (c.Saw("random-failed")) {
      c->CreateRoom({maxPlayers, true});
      Pump();
    }
    return c;
  }

  RawPeer& AddRaw(bool hello = true) {
    auto p = std::make_unique<RawPeer>();
    p->t = net_.Connect();
    if (hello) p->Send(net::Hello{net::kProtocolVersion, "2.1.9", "raw"});
    raws_.push_back(std::move(p));
    Pump();
    return *raws_.back();
  }

  // Server step, then every client's frame; a few rounds let replies settle.
  void Pump(int rounds = 3) {
    // The server steps first, so requests already queued are handled in round one, and whatever a
    // peer sends while being serviced waits for the next round's Step.
    for (int i = 0; i < rounds; ++i) {
      server_.Step();
      for (auto& c : clients_) c->client->Service();
      for (auto& r : raws_) r->Drain();
    }
  }
  // Advances the virtual clock in frames of `frame` seconds, pumping each frame.
  void Run(double seconds, double frame = 1.0 / 60) {
    // A last partial frame is not shortened: Run(0.12, 0.05) steps at t = 0, 0.05 and 0.10 and so
    // advances 0.15 s.
    for (double t = 0; t < seconds; t += frame) {
      clock_.Advance(frame);
      Pump(1);
    }
  }

  server::RoomServer& server() { return server_; }
  VirtualClock& clock() { return clock_; }
  net::MemoryNetwork& network() { return net_; }
  // Returns a copy, so a snapshot taken before an action can be compared with a later one. An
  // unknown name gives a default RoomInfo.
  server::RoomServer::RoomInfo Room(const std::string& name) {
    for (auto& r : server_.Rooms())
      if (r.name == name) return r;
    return {};
  }

 private:
  // Declaration order matters: the clock, network and directory must exist when server_ is built
  // from them, and the peers below are destroyed before all four.
  VirtualClock clock_{1.0 / 60};
  net::MemoryNetwork net_;
  server::LocalDirectory directory_;
  server::RoomServer server_;
  std::vector<std::unique_ptr<TestClient>> clients_;
  std::vector<std::unique_ptr<RawPeer>> raws_;
};

}  // namespace ash::test
