#pragma once
// A room server on the in-memory network and one world per client, all on virtual clocks that
// advance together: a round advances the network's clock by one frame, steps the server and
// runs one frame of every world. Deterministic; no sockets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "kits/character/network.h"
#include "server/room_server.h"
#include "services/net/client.h"
#include "services/net/memory_transport.h"

namespace ash::test {

// The character kit's calls and the templates a test registers.
inline std::string KitContractCalls() {
  return R"("CharacterHit": ["double", "string", "string", "double", "int", "double", "int", "string"],
            "CharacterHitRequest": ["double", "string", "string", "double", "int", "double", "int", "string"],
            "CharacterDeath": ["string", "string", "int"])";
}

class RoomRig {
 public:
  static constexpr double kFrame = 1.0 / 60;
  struct Peer {
    // Destroyed bottom-up: the world (its session lets go of the client), the client, the clock.
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<net::NetClient> client;
    std::unique_ptr<World> world;
  };

  explicit RoomRig(net::Contract contract, uint64_t seed = 42) : directory_(7), server_(net_.server(), clock_, directory_, Settings(std::move(contract), seed)) {}

  // A world with a session attached to a connected (not yet joined) client.
  Peer& AddPeer(uint64_t seed = 1) {
    auto p = std::make_unique<Peer>();
    p->clock = std::make_unique<VirtualClock>(kFrame);
    p->world = std::make_unique<World>(*p->clock, seed);
    p->client = std::make_unique<net::NetClient>([this](const std::string&, uint16_t) { return net_.Connect(); }, clock_);
    p->world->AddSystem<character::NetworkSession>(*p->world).Attach(p->client.get());
    peers_.push_back(std::move(p));
    return *peers_.back();
  }
  // A world without a client: the game under test makes its own through Factory().
  Peer& AddWorld(uint64_t seed = 1) {
    auto p = std::make_unique<Peer>();
    p->clock = std::make_unique<VirtualClock>(kFrame);
    p->world = std::make_unique<World>(*p->clock, seed);
    peers_.push_back(std::move(p));
    return *peers_.back();
  }
  net::TransportFactory Factory() {
    return [this](const std::string&, uint16_t) { return net_.Connect(); };
  }
  // Connects, then joins a random room or creates one of `maxPlayers`.
  Peer& Join(uint8_t maxPlayers = 3, net::Properties props = {}) {
    Peer& p = AddPeer(peers_.size() + 1);
    bool failed = false;
    net::NetListener l;
    l.onJoinRandomFailed = [&failed](net::Refusal, const std::string&) { failed = true; };
    const int id = p.client->AddListener(l);
    p.client->ConnectUsingSettings({}, "2.1.9");
    Rounds(5);
    if (!props.empty()) p.client->SetLocalPlayerProperties(props);
    p.client->JoinRandomRoom();
    Rounds(3);
    if (failed) {
      p.client->CreateRoom({maxPlayers, true});
      Rounds(3);
    }
    p.client->RemoveListener(id);
    return p;
  }
  // Runs around each peer's frame (enter true before, false after): a test swaps in the
  // peer's one-instance managers here, since every world of the process shares them.
  std::function<void(size_t peer, bool enter)> aroundFrame;
  void Round() {
    clock_.Advance(kFrame);
    server_.Step();
    for (size_t i = 0; i < peers_.size(); ++i) {
      if (!peers_[i]->world) continue;
      if (aroundFrame) aroundFrame(i, true);
      peers_[i]->world->Frame();
      if (aroundFrame) aroundFrame(i, false);
    }
  }
  size_t IndexOf(const Peer& p) const {
    for (size_t i = 0; i < peers_.size(); ++i)
      if (peers_[i].get() == &p) return i;
    return SIZE_MAX;
  }
  void Rounds(int n) {
    for (int i = 0; i < n; ++i) Round();
  }
  void RunFor(double seconds) { Rounds(int(seconds / kFrame + 0.5)); }
  // Drops a peer as a crash would: its connection goes, the others see it leave.
  void Drop(Peer& p) {
    p.world.reset();
    p.client.reset();
  }
  VirtualClock& clock() { return clock_; }
  server::RoomServer& server() { return server_; }

 private:
  static server::ServerSettings Settings(net::Contract c, uint64_t seed) {
    server::ServerSettings s;
    s.contract = std::move(c);
    s.seed = seed;
    return s;
  }
  VirtualClock clock_{kFrame};
  net::MemoryNetwork net_;
  server::LocalDirectory directory_;
  server::RoomServer server_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace ash::test
