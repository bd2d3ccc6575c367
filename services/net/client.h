#pragma once
// The room client the game talks to: connect, join or create a room, the room's players and
// properties, the shared server clock, networked objects (views), remote calls and view streams.
//
// Threading: everything runs on the thread that calls Service() (the frame loop's main thread).
// Every callback is dispatched from inside Service(), never from a network thread and never from
// inside another call: what the local client does itself (an instantiation, a call to all) is
// reported at the next Service() like everything the server sends.
//
// Handles: a ViewHandle names a view of the room it was made in; after leaving (or for a destroyed
// view) it reads as invalid, never as another object.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "services/net/clock_sync.h"
#include "services/net/protocol.h"
#include "services/net/transport.h"

namespace ash::net {

constexpr uint16_t kDefaultPort = 27960;

struct ConnectSettings {
  std::string host = "127.0.0.1";
  uint16_t port = kDefaultPort;
  double timeoutSeconds = 6;  // no welcome by then: the attempt ends with onDisconnected
  std::string nickname;       // the local player's nickname until changed
};

struct RoomOptions {
  uint8_t maxPlayers = 0;     // 0: the server's cap
  bool publishUserId = true;  // members see each other's user ids
};

struct Player {
  uint16_t actor = 0;         // per room, from 1, in join order
  std::string userId;         // opaque, assigned by the server; empty when the room hides them
  std::string nickname;
  Properties props;
  bool isLocal = false;
};

struct ViewHandle {
  uint32_t id = 0;
  uint32_t room = 0;  // the client's room generation it belongs to
  explicit operator bool() const { return id != 0; }
  bool operator==(const ViewHandle&) const = default;
};

// Callbacks; any left empty is skipped. Players are passed by value (a leaver is already gone from
// the list when onPlayerLeft runs).
struct NetListener {
  std::function<void()> onConnectedToMaster;
  std::function<void(Refusal, const std::string&)> onJoinRandomFailed;
  std::function<void(Refusal, const std::string&)> onCreateRoomFailed;
  std::function<void()> onJoinedRoom;
  std::function<void()> onLeftRoom;
  std::function<void(const Player&)> onPlayerEntered;
  std::function<void(const Player&)> onPlayerLeft;
  std::function<void(const Player&)> onMasterClientSwitched;
  std::function<void(Refusal, const std::string&)> onDisconnected;
  std::function<void(const std::string& scene)> onLoadScene;  // scene sync: load it now
  std::function<void(const Player&, const Properties& changed)> onPlayerPropertiesUpdate;
  std::function<void(const Properties& changed)> onRoomPropertiesUpdate;
  std::function<void(ViewHandle, const std::string& templateName, const Vec3&, const Quat&)> onInstantiate;
  std::function<void(ViewHandle)> onDestroy;
  std::function<void(ViewHandle, const std::string& method, const Args&, const Player& sender)> onRpc;
  std::function<void(ViewHandle)> onViewUpdated;  // new streamed state from its owner
  std::function<void(uint8_t request, Refusal, const std::string&)> onRefused;
};

// Makes a transport connected (or connecting) to host:port; null when that cannot even start.
using TransportFactory = std::function<std::unique_ptr<Transport>(const std::string& host, uint16_t port)>;

struct ClientStats {
  uint64_t malformed = 0;   // server messages that did not decode (dropped)
  uint64_t refused = 0;     // requests the server refused
};

class NetClient {
 public:
  NetClient(TransportFactory factory, Clock& clock);
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // ---- connection ----
  // Starts connecting; false when already connected or connecting, or when the transport cannot
  // start. Success is onConnectedToMaster; failure onDisconnected (refusal or time-out).
  bool ConnectUsingSettings(const ConnectSettings& settings, const std::string& gameVersion);
  bool IsConnected() const;    // welcomed by the server (in the lobby or in a room)
  bool IsConnecting() const;
  void Disconnect();
  // Reads the network and dispatches every callback. Call once per frame on the main thread.
  void Service();
  int AddListener(NetListener listener);
  void RemoveListener(int id);
  const std::string& UserId() const { return userId_; }

  // ---- rooms ----
  void JoinRandomRoom();
  void CreateRoom(const RoomOptions& options);
  void LeaveRoom();
  bool InRoom() const { return inRoom_; }
  const std::string& RoomName() const { return room_.name; }
  int MaxPlayers() const { return room_.maxPlayers; }
  int PlayerCount() const { return static_cast<int>(players_.size()); }
  // Player records are read in place: a reference or pointer from these is good until the next
  // Service() or room call; keep a user id or an actor number across frames, not the pointer.
  const std::vector<Player>& PlayerList() const { return players_; }  // join order
  const Player* LocalPlayer() const;
  const Player* MasterClient() const;
  bool IsMasterClient() const;
  // 1-based position of `actor` in the player list; 0 when absent.
  int PositionOf(uint16_t actor) const;
  const Player* PlayerOfActor(uint16_t actor) const;
  bool RoomOpen() const { return room_.open; }
  // Any member may close the room; only the master reopens it. False when refused locally.
  bool SetRoomOpen(bool open);

  // ---- properties ----
  void SetNickname(const std::string& nickname);
  // Merged into the local player's table; kept across rooms. False when a key or value is refused.
  bool SetLocalPlayerProperties(const Properties& props);
  // Master only; merged into the room's table. False when refused locally.
  bool SetRoomProperties(const Properties& props);
  const Properties& RoomProperties() const { return room_.props; }
  std::optional<Value> RoomProperty(const std::string& key) const;

  // ---- scene sync ----
  // When on (the default), a joiner is told to load the room's scene after onJoinedRoom and every
  // member follows the master's LoadLevel.
  bool automaticallySyncScene = true;
  // Master only: records the scene for the room; every member (this one too) gets onLoadScene.
  bool LoadLevel(const std::string& scene);
  const std::string& RoomScene() const { return room_.scene; }

  // ---- server clock ----
  // Seconds of the server clock, the same on every client up to ServerTimeError(); 0 before the
  // first sample. Never decreases.
  double ServerTime();
  double ServerTimeError() const { return sync_.ErrorBound(); }
  const ClockSync& clockSync() const { return sync_; }

  // ---- networked objects ----
  // A player-owned object (removed for everyone when its owner leaves). Invalid handle when not in
  // a room or the template name is too long.
  ViewHandle Instantiate(const std::string& templateName, const Vec3& pos, const Quat& rot);
  // A room-owned object, controlled by the master (master only; it passes with the master role).
  ViewHandle InstantiateRoomObject(const std::string& templateName, const Vec3& pos, const Quat& rot);
  bool Destroy(ViewHandle view);
  // A remote call to everyone in the room, this client included (reported at the next Service()).
  // Buffered: the server keeps the latest per (view, method) for joiners until the view goes.
  bool Rpc(ViewHandle view, const std::string& method, RpcTarget target, const Args& args);

  // ---- views ----
  bool IsValid(ViewHandle view) const;
  bool IsMine(ViewHandle view) const;          // this client streams it (room objects: the master)
  bool IsRoomObject(ViewHandle view) const;
  std::string OwnerUserId(ViewHandle view) const;  // the controller's user id; empty when invalid
  int OwnerPosition(ViewHandle view) const;        // the controller's 1-based list position; 0: none
  uint16_t OwnerActor(ViewHandle view) const;
  std::string TemplateOf(ViewHandle view) const;
  std::vector<ViewHandle> Views() const;           // creation order as this client learnt it
  ViewHandle HandleOf(uint32_t viewId) const;

  // The owner's side: set what the view streams. Sent at sendRate; each part only after it
  // changed (and for kRepeatSends sends after that, against loss), and all parts once every
  // kKeyframeSeconds so joiners and lossy links converge.
  double sendRate = 20;  // sends per second
  static constexpr int kRepeatSends = 2;
  static constexpr double kKeyframeSeconds = 1;
  bool SetViewInts(ViewHandle view, const std::vector<int32_t>& ints);
  bool SetViewTransform(ViewHandle view, const Vec3& pos, const Quat& rot);
  bool SetViewAnimator(ViewHandle view, const AnimatorState& state);
  // The others' side: the latest state received (parts absent until first received).
  const StreamState* ReceivedState(ViewHandle view) const;

  const ClientStats& stats() const { return stats_; }

 private:
  enum class Conn : uint8_t { Idle, Connecting, Connected };
  struct RoomState {
    std::string name;
    int maxPlayers = 0;
    bool open = true;
    uint16_t localActor = 0;
    uint16_t masterActor = 0;
    Properties props;
    std::string scene;
  };
  struct ViewRecord {
    std::string templateName;
    uint16_t owner = 0;  // 0: room-owned
    // Owner side.
    StreamState current, sent;
    int repeats[3] = {0, 0, 0};  // sends still owed per part: ints, transform, animator
    double lastKeyframe = -1e300;
    // Receiver side.
    StreamState received;
  };

  void OnMessage(const ServerMessage& m);
  void OnTransportClosed(Refusal code, const std::string& reason);
  void DropConnection();  // forgets the connection and the room (onLeftRoom when in one)
  void SendMsg(const ClientMessage& m, Channel ch = Channel::Reliable);
  void SendPings(double now);
  void SendStreams(double now);
  void ResetRoom();
  void Queue(std::function<void(const NetListener&)> call);
  void DispatchQueued();
  template <class F>
  void Each(F&& f);
  ViewRecord* Record(ViewHandle view);
  const ViewRecord* Record(ViewHandle view) const;
  uint16_t Controller(const ViewRecord& v) const { return v.owner ? v.owner : room_.masterActor; }
  ViewHandle NewView(const std::string& templateName, bool roomOwned, const Vec3& pos, const Quat& rot);
  Player* MutablePlayer(uint16_t actor);

  TransportFactory factory_;
  Clock& clock_;
  std::unique_ptr<Transport> transport_;
  Conn conn_ = Conn::Idle;
  bool transportUp_ = false;
  double connectStarted_ = 0;
  ConnectSettings settings_;
  std::string gameVersion_;
  std::string userId_;
  std::string nickname_;
  Properties localProps_;
  std::optional<Redirect> redirect_;  // a seat held on another server, joined after reconnecting

  bool inRoom_ = false;
  bool joining_ = false;  // between RoomJoined and JoinComplete
  uint32_t roomGeneration_ = 0;
  RoomState room_;
  std::vector<Player> players_;
  std::map<uint32_t, ViewRecord> views_;
  std::vector<uint32_t> viewOrder_;
  uint32_t nextViewSequence_ = 1;

  ClockSync sync_;
  int burstPings_ = 0;
  double nextPing_ = 0;
  double nextStreamSend_ = 0;

  std::map<int, NetListener> listeners_;
  int nextListener_ = 1;
  std::vector<std::function<void(const NetListener&)>> queued_;
  ClientStats stats_;
};

}  // namespace ash::net
