#pragma once
// The room server core: connections, hello, rooms, seats, properties, objects, calls and view
// streams, with every rule checked here because no client is trusted. It runs on any Transport and
// any clock; single-threaded (one Step at a time from the thread that owns it).
//
// Identity: the server names every sender. A client's messages carry no sender field; the server
// stamps its actor number on what it relays. User ids are random per connection (opaque).
//
// Rules (a refused request changes nothing and is answered with OpRefused, JoinFailed or
// CreateFailed):
//   - hello first, within helloSeconds of connecting, with this server's game version;
//   - rooms hold at most their maximum players (one byte, capped at kMaxRoomPlayers);
//   - only the master client writes room properties, loads the room's scene, instantiates or
//     destroys room objects, and reopens a room; any member may close it;
//   - only a view's owner streams it or destroys it (room objects: the master);
//   - templates and calls must be in the game's contract, call arguments of the registered types;
//   - property values: finite doubles, strings within kMaxStringValueBytes (the codec checks);
//   - a buffered call keeps its latest copy per (view, method), goes with its view, and is sent to
//     joiners after the room's objects;
//   - at most maxRoomObjects live objects per room;
//   - per-peer token buckets on messages and bytes: a message over budget is dropped.
// Malformed, over-budget and forged messages count as strikes; strikeLimit strikes disconnect the
// peer. Nothing a peer sends can crash the server.
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/time.h"
#include "server/room_directory.h"
#include "services/net/contract.h"
#include "services/net/protocol.h"
#include "services/net/transport.h"

namespace ash::server {

struct ServerSettings {
  std::string gameVersion = "2.1.9";   // clients of any other version are refused
  net::Contract contract;
  ServerAddress address{"127.0.0.1", 0};  // as clients reach this server (for redirects)
  double helloSeconds = 2;             // a connection without hello is dropped after this
  int maxRoomObjects = 512;            // live networked objects per room
  double messagesPerSecond = 600;      // per peer, sustained
  double messageBurst = 1200;
  double bytesPerSecond = 256 * 1024;  // per peer, sustained
  double byteBurst = 512 * 1024;
  int strikeLimit = 10;                // malformed / over-budget / forged messages before a drop
  uint64_t seed = 0;                   // user ids and room names; 0 = from the system
};

struct ServerStats {
  uint64_t malformed = 0;      // messages that did not decode
  uint64_t overBudget = 0;     // messages dropped by the rate or byte budget
  uint64_t refused = 0;        // well-formed requests refused by a rule
  uint64_t dropped = 0;        // peers disconnected for strikes or a missing hello
  uint64_t relayedStreams = 0; // view updates forwarded
};

class RoomServer {
 public:
  RoomServer(net::Transport& transport, Clock& clock, RoomDirectory& directory, ServerSettings settings);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Handles every waiting transport event, then the timers (hello deadline); flushes.
  void Step();
  // Tells every peer and closes every room (server shutdown).
  void Shutdown();

  const ServerStats& stats() const { return stats_; }
  size_t peerCount() const { return peers_.size(); }
  size_t roomCount() const { return rooms_.size(); }

  // A read-only view of one room, for tests and logs.
  struct RoomInfo {
    std::string name;
    int maxPlayers = 0;
    bool open = true;
    std::vector<std::string> userIds;  // join order
    std::vector<std::string> nicknames;
    std::string masterUserId;
    net::Properties props;
    std::string scene;
    std::vector<uint32_t> views;       // creation order
    size_t bufferedCalls = 0;
  };
  std::vector<RoomInfo> Rooms() const;

 private:
  struct Bucket {
    double tokens = 0, rate = 0, burst = 0, last = 0;
    bool Take(double amount, double now);
  };
  enum class PeerState : uint8_t { AwaitingHello, Lobby, InRoom };
  struct Room;
  struct Peer {
    net::PeerId id = 0;
    PeerState state = PeerState::AwaitingHello;
    double connectedAt = 0;
    std::string userId;
    std::string nickname;
    net::Properties props;
    std::string room;
    Room* roomPtr = nullptr;  // rooms_ entry while InRoom (map nodes do not move)
    uint16_t actor = 0;
    Bucket messages, bytes;
    int strikes = 0;
    double seatHeldUntil = 0;  // a seat on another server is reserved for this peer until then
  };
  struct View {
    uint32_t id = 0;
    std::string templateName;
    uint16_t owner = 0;  // 0: the room (controlled by the master)
    net::Vec3 pos;
    net::Quat rot;
  };
  struct Buffered {
    uint64_t order = 0;  // when the latest copy came
    net::RpcEvent event;
  };
  struct Room {
    std::string name;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool publishUserIds = true;
    std::vector<net::PeerId> members;  // join order
    uint16_t nextActor = 1;
    uint16_t master = 0;               // actor
    net::Properties props;
    std::string scene;
    std::map<uint32_t, View> views;    // by id; creation order = id order within a creator only
    std::vector<uint32_t> viewOrder;   // creation order
    std::map<std::pair<uint32_t, std::string>, Buffered> buffered;
    uint64_t nextBufferedOrder = 0;
  };

  void OnConnected(net::PeerId id);
  void OnDisconnected(net::PeerId id);
  void OnReceived(net::PeerId id, net::Channel channel, std::vector<uint8_t>& data);
  void OnStreamFast(Peer& p, std::vector<uint8_t>& data);
  void Handle(Peer& p, const net::ClientMessage& m);

  void OnHello(Peer& p, const net::Hello& m);
  void OnJoinRandom(Peer& p);
  void OnCreateRoom(Peer& p, const net::CreateRoom& m);
  void OnJoinReserved(Peer& p, const net::JoinReserved& m);
  void OnSetRoomProps(Peer& p, Room& r, const net::SetRoomProps& m);
  void OnSetRoomOpen(Peer& p, Room& r, const net::SetRoomOpen& m);
  void OnLoadScene(Peer& p, Room& r, const net::LoadScene& m);
  void OnInstantiate(Peer& p, Room& r, const net::Instantiate& m);
  void OnDestroy(Peer& p, Room& r, const net::Destroy& m);
  void OnRpc(Peer& p, Room& r, const net::Rpc& m);

  void EnterRoom(Peer& p, Room& r);
  void LeaveRoom(Peer& p);
  void RemoveView(Room& r, uint32_t view);
  void Drop(Peer& p, net::Refusal code, const std::string& reason);
  void Strike(Peer& p, const std::string& why);
  void Refuse(Peer& p, uint8_t request, net::Refusal code, const std::string& reason, bool strike);

  void Send(net::PeerId to, const net::ServerMessage& m, net::Channel ch = net::Channel::Reliable);
  void SendBytes(net::PeerId to, const net::Bytes& b, net::Channel ch);
  // To every member of `r` except `except` (0: none).
  void Broadcast(const Room& r, const net::ServerMessage& m, net::PeerId except,
                 net::Channel ch = net::Channel::Reliable);
  void BroadcastBytes(const Room& r, const net::Bytes& b, net::PeerId except, net::Channel ch);
  bool IsController(const Room& r, const Peer& p, const View& v) const;

  net::Transport& transport_;
  Clock& clock_;
  RoomDirectory& directory_;
  ServerSettings settings_;
  std::unordered_map<net::PeerId, Peer> peers_;
  std::map<std::string, Room> rooms_;
  std::mt19937_64 rng_;
  ServerStats stats_;
  double nextHelloSweep_ = 0;
  double nextKeepAlive_ = 0;
  std::vector<uint32_t> scratchViews_;
  std::vector<net::PeerId> scratchPeers_;
};

}  // namespace ash::server
