// The room server's state machine on arbitrary traffic from four peers: never crashes, never
// reads freed memory (the build has the address checker), and keeps its room invariants (no room
// over its maximum, a master among its members, known objects only).
//
// Input: a sequence of records [peer (low 2 bits) | action (high bits)] [length] [bytes]. Action 0
// sends the bytes as a message (reliable), 1 unreliable, 2 disconnects the peer and connects it
// again, 3 advances the clock by `length` tenths of a second. Every peer says hello first, so the
// fuzzer starts from the lobby.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <spdlog/spdlog.h>

#include "server/room_server.h"
#include "services/net/memory_transport.h"

using namespace ash;
using namespace ash::net;

namespace {

Contract FuzzContract() {
  Contract c;
  c.templates = {"MaleNormalZombie", "PlayerCharacter"};
  c.calls = {{"AttackTrigger", {ValueType::String}}, {"SettriggerWalk", {}}};
  return c;
}

void CheckInvariants(const server::RoomServer& s) {
  for (const auto& r : s.Rooms()) {
    if (r.userIds.empty() || static_cast<int>(r.userIds.size()) > r.maxPlayers) std::abort();
    bool masterHere = false;
    for (const auto& id : r.userIds) masterHere = masterHere || id == r.masterUserId;
    if (!masterHere) std::abort();
    if (r.views.size() > 8) std::abort();  // the cap set below
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (spdlog::set_level(spdlog::level::off), true);
  (void)quiet;
  VirtualClock clock;
  MemoryNetwork net;
  server::LocalDirectory directory(1);
  server::ServerSettings settings;
  settings.contract = FuzzContract();
  settings.seed = 1;
  settings.maxRoomObjects = 8;
  server::RoomServer srv(net.server(), clock, directory, settings);
  std::unique_ptr<Transport> peers[4];
  const auto connect = [&](int i) {
    peers[i] = net.Connect();
    peers[i]->Send(0, Channel::Reliable, Encode(Hello{kProtocolVersion, "2.1.9", "fuzz"}));
  };
  for (int i = 0; i < 4; ++i) connect(i);
  srv.Step();
  size_t pos = 0;
  while (pos + 2 <= size) {
    const int peer = data[pos] & 3;
    const int action = (data[pos] >> 2) & 3;
    const size_t len = data[pos + 1];
    pos += 2;
    const size_t n = std::min(len, size - pos);
    if (action == 0 || action == 1) {
      peers[peer]->Send(0, action == 0 ? Channel::Reliable : Channel::Unreliable, std::span(data + pos, n));
      pos += n;
    } else if (action == 2) {
      peers[peer].reset();
      connect(peer);
    } else {
      clock.Advance(len * 0.1);
    }
    srv.Step();
    TransportEvent ev;
    for (auto& p : peers)
      while (p->Poll(ev)) {
      }
    CheckInvariants(srv);
  }
  return 0;
}
