/*
 * Drives the client side of a room-based multiplayer session, from the first handshake to the
 * streaming of object state. Service is the pump: it reads the transport, applies each server
 * message to the local copy of the room, sends pings and streams, and runs the queued listener
 * callbacks. Local actions mostly change that copy at once, send a message and queue the matching
 * callback without waiting for an answer. Callbacks therefore run inside Service, not inside the
 * call that caused them. Each room reset raises roomGeneration_, which makes view handles from
 * before it invalid.
 */
#include "services/net/client.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace ash::net {

namespace {

constexpr int kBurstPings = 6;          // quick pings after the welcome, for a first estimate
constexpr double kBurstInterval = 0.1;  // seconds between them
constexpr double kPingInterval = 1.0;   // seconds between pings afterwards
constexpr size_t kStreamBatchBytes = 1100;  // keeps a stream packet within one UDP datagram

// One bad entry refuses the whole table. Callers test this before changing anything, so a refused
// table leaves no partial update behind.
bool ValuesOk(const Properties& props) {
  if (props.size() > kMaxProperties) return false;
  for (const auto& [k, v] : props) {
    if (k.empty() || k.size() > kMaxNameBytes) return false;
    if (const auto* d = std::get_if<double>(&v); d && !std::isfinite(*d)) return false;
    if (const auto* s = std::get_if<std::string>(&v); s && s->size() > kMaxStringValueBytes) return false;
  }
  return true;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Splits a property table into pieces that each encode within a client message.
std::vector<Properties> Split(const Properties& props) {
  // Starting with one empty piece keeps out.back() valid. An empty table thus yields one empty
  // piece, not none.
  std::vector<Properties> out(1);
  size_t bytes = 0;
  for (const auto& [k, v] : props) {
    // Estimates the encoded size: key "hp" with a number counts 3 + 2 + 1 + 8 = 14 bytes, and with
    // the string "red" 3 + 2 + 1 + 2 + 3 = 11.
    const size_t size = 3 + k.size() + 1 + (std::holds_alternative<std::string>(v) ? 2 + std::get<std::string>(v).size() : 8);
    // Leaves 64 bytes of room under the message limit. The test for a non-empty piece keeps an
    // oversized entry from leaving an empty piece in front of it.
    if (bytes + size > kMaxMessageBytes - 64 && !out.back().empty()) {
      out.emplace_back();
      bytes = 0;
    }
    out.back()[k] = v;
    bytes += size;
  }
  return out;
}

}  // namespace

NetClient::NetClient(TransportFactory factory, Clock& clock) : factory_(std::move(factory)), clock_(clock) {}

// Ends the transport without running or queueing callbacks, so listeners hear nothing from the
// destructor.
NetClient::~NetClient() {
  if (transport_) {
    transport_->Disconnect(0);
    transport_->Flush();
  }
}

// ---- connection ---------------------------------------------------------------------------------

bool NetClient::ConnectUsingSettings(const ConnectSettings& settings, const std::string& gameVersion) {
  // True means only that an attempt has begun; the connection counts as made when the server's
  // Welcome arrives. If the factory returns nothing, the state is still Idle and the caller may
  // try again.
  if (conn_ != Conn::Idle) return false;
  if (gameVersion.empty() || gameVersion.size() > kMaxNameBytes) {
    log::warn("net: game version must be 1 to {} bytes", kMaxNameBytes);
    return false;
  }
  settings_ = settings;
  gameVersion_ = gameVersion;
  if (!settings.nickname.empty()) nickname_ = settings.nickname.substr(0, kMaxNameBytes);
  transport_ = factory_(settings.host, settings.port);
  if (!transport_) return false;
  conn_ = Conn::Connecting;
  transportUp_ = false;
  connectStarted_ = clock_.Now();
  return true;
}

// Turns false for a while during a redirect, because the client is then connecting to the other
// server.
bool NetClient::IsConnected() const { return conn_ == Conn::Connected; }
bool NetClient::IsConnecting() const { return conn_ == Conn::Connecting; }

// A disconnect asked for locally queues no onDisconnected. Listeners get onLeftRoom if the client
// was in a room.
void NetClient::Disconnect() {
  if (transport_) {
    transport_->Disconnect(0);
    transport_->Flush();
  }
  DropConnection();
}

// Dropping first puts onLeftRoom ahead of onDisconnected in the queue, and the client is already
// Idle, ready for a new attempt, when either runs.
void NetClient::OnTransportClosed(Refusal code, const std::string& reason) {
  log::info("net: disconnected: {}", reason);
  DropConnection();
  Queue([code, reason](const NetListener& l) { if (l.onDisconnected) l.onDisconnected(code, reason); });
}

void NetClient::DropConnection() {
  transport_.reset();
  // Read before ResetRoom clears it. The nickname and localProps_ are not touched here, so the
  // next connection sends them again.
  const bool wasInRoom = inRoom_;
  ResetRoom();
  conn_ = Conn::Idle;
  redirect_.reset();
  userId_.clear();
  sync_.Reset();
  if (wasInRoom) Queue([](const NetListener& l) { if (l.onLeftRoom) l.onLeftRoom(); });
}

int NetClient::AddListener(NetListener listener) {
  listeners_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void NetClient::RemoveListener(int id) { listeners_.erase(id); }

void NetClient::Queue(std::function<void(const NetListener&)> call) { queued_.push_back(std::move(call)); }

void NetClient::DispatchQueued() {
  // Calls queued while dispatching run in this pass too, in order; a listener removed by a
  // callback is not called again.
  for (size_t i = 0; i < queued_.size(); ++i) {
    // Copied because a callback may queue more calls, and a growing vector would move the one
    // being run. The loop uses an index for the same reason.
    const auto call = queued_[i];
    // The ids are collected first so that callbacks may add or remove listeners. A listener added
    // during a call misses that call but gets the next one in the queue.
    std::vector<int> ids;
    for (const auto& kv : listeners_) ids.push_back(kv.first);
    for (int id : ids)
      if (auto it = listeners_.find(id); it != listeners_.end()) call(it->second);
  }
  queued_.clear();
}

// Meant to be called regularly, since nothing is received, timed out or reported without it.
// Streams are sent after incoming messages are applied, so they follow the newest room state.
void NetClient::Service() {
  DispatchQueued();  // what the local client did since the last frame
  if (transport_) {
    TransportEvent ev;
    // The transport is tested on each round because a message can end the connection or, on a
    // redirect, replace the transport.
    while (transport_ && transport_->Poll(ev)) {
      if (ev.kind == TransportEvent::Kind::Connected) {
        transportUp_ = true;
        // A transport that is up is not yet a session: conn_ stays Connecting until the server
        // answers this with Welcome.
        SendMsg(Hello{kProtocolVersion, gameVersion_, nickname_});
      } else if (ev.kind == TransportEvent::Kind::Disconnected) {
        OnTransportClosed(Refusal::None, "the connection to the server was closed");
      } else {
        Decoded<ServerMessage> d = DecodeServer(ev.data);
        if (!d.message) {
          // A message that cannot be decoded is counted and skipped, and the connection goes on.
          ++stats_.malformed;
          log::warn("net: dropped a bad message from the server: {}", d.error);
          continue;
        }
        OnMessage(*d.message);
      }
    }
  }
  const double now = clock_.Now();
  // Covers both opening the transport and waiting for Welcome. A redirect restarts the count, so
  // each server gets the full timeout.
  if (conn_ == Conn::Connecting && now - connectStarted_ > settings_.timeoutSeconds)
    OnTransportClosed(Refusal::None, "no answer from the server within " + std::to_string(settings_.timeoutSeconds) + " s");
  if (conn_ == Conn::Connected) {
    SendPings(now);
    if (inRoom_) SendStreams(now);
  }
  if (transport_) transport_->Flush();
  // Delivers what this pass received without waiting for the next frame.
  DispatchQueued();
}

// Without a transport the message is dropped silently, so callers that must know check the
// connection first.
void NetClient::SendMsg(const ClientMessage& m, Channel ch) {
  if (!transport_) return;
  const Bytes b = Encode(m);
  transport_->Send(0, ch, b);
}

void NetClient::SendPings(double now) {
  // After Welcome sets the burst to 6, pings are due at about 0, 0.1 and so on up to 0.6 seconds,
  // then at 1.6, 2.6 and onwards. The counter drops after the interval is chosen, so the sixth
  // ping still sets a short wait.
  if (now < nextPing_) return;
  SendMsg(Ping{now}, Channel::Unreliable);
  nextPing_ = now + (burstPings_ > 0 ? kBurstInterval : kPingInterval);
  if (burstPings_ > 0) --burstPings_;
}

// Returns 0 until a clock estimate exists, so 0 has to be read as unknown.
double NetClient::ServerTime() { return sync_.HasEstimate() ? sync_.ServerTime(clock_.Now()) : 0.0; }

// ---- messages from the server -------------------------------------------------------------------

Player* NetClient::MutablePlayer(uint16_t actor) {
  // The result points into players_, so it must not be kept once a player is added or removed.
  for (Player& p : players_)
    if (p.actor == actor) return &p;
  return nullptr;
}

// Applies one message to the local state and queues its callbacks. Messages about players or views
// that are not known here are mostly ignored. Callbacks take copies, because later messages may
// change the state before they run.
void NetClient::OnMessage(const ServerMessage& m) {
  std::visit([this](const auto& msg) {
    using T = std::decay_t<decltype(msg)>;
    if constexpr (std::is_same_v<T, Welcome>) {
      const bool redirected = redirect_.has_value();
      conn_ = Conn::Connected;
      userId_ = msg.userId;
      burstPings_ = kBurstPings;
      // Makes the first ping due at once, in the call below.
      nextPing_ = 0;
      SendPings(clock_.Now());
      if (redirected) {
        // The stored properties go out before the seat is claimed, so they reach this new server
        // ahead of the join. No onConnectedToMaster follows, so a redirect does not look like a
        // second connection.
        if (!localProps_.empty())
          for (const Properties& part : Split(localProps_)) SendMsg(SetPlayerProps{part});
        SendMsg(JoinReserved{redirect_->room, redirect_->ticket});
        redirect_.reset();
      } else {
        if (!localProps_.empty())
          for (const Properties& part : Split(localProps_)) SendMsg(SetPlayerProps{part});
        Queue([](const NetListener& l) { if (l.onConnectedToMaster) l.onConnectedToMaster(); });
      }
    } else if constexpr (std::is_same_v<T, Refused>) {
      OnTransportClosed(msg.code, msg.reason);
    } else if constexpr (std::is_same_v<T, JoinFailed>) {
      Queue([msg](const NetListener& l) { if (l.onJoinRandomFailed) l.onJoinRandomFailed(msg.code, msg.reason); });
    } else if constexpr (std::is_same_v<T, CreateFailed>) {
      Queue([msg](const NetListener& l) { if (l.onCreateRoomFailed) l.onCreateRoomFailed(msg.code, msg.reason); });
    } else if constexpr (std::is_same_v<T, Redirect>) {
      // The seat is on another server of the fleet: reconnect there and claim it.
      log::info("net: the room {} is on {}:{}; moving there", msg.room, msg.host, msg.port);
      // Kept until the new server's Welcome, which uses the room and ticket. If no transport can
      // be made, dropping the connection clears it again.
      redirect_ = msg;
      if (transport_) { transport_->Disconnect(0); transport_->Flush(); }
      transport_ = factory_(msg.host, msg.port);
      conn_ = Conn::Connecting;
      connectStarted_ = clock_.Now();
      // The timing samples came from the previous server's clock and must not mix with the next
      // one's.
      sync_.Reset();
      if (!transport_) OnTransportClosed(Refusal::None, "cannot reach " + msg.host);
    } else if constexpr (std::is_same_v<T, RoomJoined>) {
      ResetRoom();
      ++roomGeneration_;
      // From here to JoinComplete the existing players and properties are filled in without
      // callbacks, so listeners do not mistake the starting contents for changes.
      joining_ = true;
      room_ = RoomState{msg.room, msg.maxPlayers, msg.open, msg.localActor, msg.masterActor, {}, msg.scene};
      nextViewSequence_ = 1;
    } else if constexpr (std::is_same_v<T, PlayerEntered>) {
      Player p{msg.actor, msg.userId, msg.nickname, msg.props, msg.actor == room_.localActor};
      // A repeated entry for the same actor is ignored, which keeps PositionOf and the player list
      // free of duplicates.
      if (MutablePlayer(msg.actor)) return;
      players_.push_back(p);
      // If the server leaves out the local player's own id, the one from Welcome is used.
      if (p.isLocal && p.userId.empty()) players_.back().userId = userId_;
      if (!joining_) Queue([p](const NetListener& l) { if (l.onPlayerEntered) l.onPlayerEntered(p); });
    } else if constexpr (std::is_same_v<T, JoinComplete>) {
      joining_ = false;
      inRoom_ = true;
      // Queued ahead of the scene load, so listeners know they are in the room before they are
      // asked to change scene.
      Queue([](const NetListener& l) { if (l.onJoinedRoom) l.onJoinedRoom(); });
      if (automaticallySyncScene && !room_.scene.empty()) {
        const std::string scene = room_.scene;
        Queue([scene](const NetListener& l) { if (l.onLoadScene) l.onLoadScene(scene); });
      }
    } else if constexpr (std::is_same_v<T, LeftRoom>) {
      // Already reset when LeaveRoom was called.
    } else if constexpr (std::is_same_v<T, PlayerLeft>) {
      auto it = std::find_if(players_.begin(), players_.end(), [&](const Player& p) { return p.actor == msg.actor; });
      if (it == players_.end()) return;
      // Copied before the erase because the callback runs later. Players after this one move up
      // one position.
      const Player gone = *it;
      players_.erase(it);
      Queue([gone](const NetListener& l) { if (l.onPlayerLeft) l.onPlayerLeft(gone); });
    } else if constexpr (std::is_same_v<T, MasterChanged>) {
      room_.masterActor = msg.actor;
      const Player* master = PlayerOfActor(msg.actor);
      // The new master is recorded even if that player is not in the list; only the callback is
      // left out.
      if (!master) return;
      const Player p = *master;
      Queue([p](const NetListener& l) { if (l.onMasterClientSwitched) l.onMasterClientSwitched(p); });
    } else if constexpr (std::is_same_v<T, PlayerPropsChanged>) {
      Player* p = MutablePlayer(msg.actor);
      if (!p) return;
      // Merges: keys missing from the message keep their old values.
      for (const auto& [k, v] : msg.props) p->props[k] = v;
      const Player copy = *p;
      if (!joining_)
        Queue([copy, props = msg.props](const NetListener& l) { if (l.onPlayerPropertiesUpdate) l.onPlayerPropertiesUpdate(copy, props); });
    } else if constexpr (std::is_same_v<T, NicknameChanged>) {
      if (Player* p = MutablePlayer(msg.actor)) p->nickname = msg.nickname;
    } else if constexpr (std::is_same_v<T, RoomPropsChanged>) {
      for (const auto& [k, v] : msg.props) room_.props[k] = v;
      if (!joining_)
        Queue([props = msg.props](const NetListener& l) { if (l.onRoomPropertiesUpdate) l.onRoomPropertiesUpdate(props); });
    } else if constexpr (std::is_same_v<T, RoomOpenChanged>) {
      room_.open = msg.open;
    } else if constexpr (std::is_same_v<T, SceneLoad>) {
      room_.scene = msg.scene;
      if (automaticallySyncScene)
        Queue([scene = msg.scene](const NetListener& l) { if (l.onLoadScene) l.onLoadScene(scene); });
    } else if constexpr (std::is_same_v<T, Pong>) {
      sync_.AddSample(msg.clientTime, clock_.Now(), msg.serverTime);
    } else if constexpr (std::is_same_v<T, Instantiated>) {
      // Views that arrive during the join are accepted and reported too, unlike player and
      // property changes.
      if (!inRoom_ && !joining_) return;
      // A known id is skipped, so a view already made here by NewView is not announced twice.
      if (views_.count(msg.view)) return;
      ViewRecord& v = views_[msg.view];
      v.templateName = msg.templateName;
      v.owner = msg.owner;
      viewOrder_.push_back(msg.view);
      const ViewHandle h{msg.view, roomGeneration_};
      Queue([h, msg](const NetListener& l) { if (l.onInstantiate) l.onInstantiate(h, msg.templateName, msg.pos, msg.rot); });
    } else if constexpr (std::is_same_v<T, Destroyed>) {
      // Does nothing for an unknown id, so a view already destroyed here is not reported a second
      // time.
      if (!views_.erase(msg.view)) return;
      std::erase(viewOrder_, msg.view);
      const ViewHandle h{msg.view, roomGeneration_};
      Queue([h](const NetListener& l) { if (l.onDestroy) l.onDestroy(h); });
    } else if constexpr (std::is_same_v<T, RpcEvent>) {
      if (!views_.count(msg.view)) return;
      const Player* sender = PlayerOfActor(msg.sender);
      // If the sender is no longer in the list, the call is still delivered with a player that
      // carries only the actor number.
      const Player s = sender ? *sender : Player{msg.sender, {}, {}, {}, false};
      const ViewHandle h{msg.view, roomGeneration_};
      Queue([h, msg, s](const NetListener& l) { if (l.onRpc) l.onRpc(h, msg.method, msg.args, s); });
    } else if constexpr (std::is_same_v<T, StreamEvent>) {
      for (const ViewUpdate& u : msg.updates) {
        auto it = views_.find(u.view);
        if (it == views_.end()) continue;
        StreamState& r = it->second.received;
        // An update may carry just some of the three parts; the others keep the last received
        // value.
        if (u.state.ints) r.ints = u.state.ints;
        if (u.state.transform) r.transform = u.state.transform;
        if (u.state.animator) r.animator = u.state.animator;
        const ViewHandle h{u.view, roomGeneration_};
        Queue([h](const NetListener& l) { if (l.onViewUpdated) l.onViewUpdated(h); });
      }
    } else if constexpr (std::is_same_v<T, OpRefused>) {
      ++stats_.refused;
      log::warn("net: the server refused request {}: {}", msg.request, msg.reason);
      Queue([msg](const NetListener& l) { if (l.onRefused) l.onRefused(msg.request, msg.code, msg.reason); });
    }
  }, m);
}

// ---- rooms --------------------------------------------------------------------------------------

void NetClient::ResetRoom() {
  // Used for both leaving and entering a room. Raising the generation makes old handles fail in
  // Record even if a later room reuses the same view id.
  inRoom_ = false;
  joining_ = false;
  room_ = RoomState{};
  players_.clear();
  views_.clear();
  viewOrder_.clear();
  ++roomGeneration_;
}

void NetClient::JoinRandomRoom() {
  // Ignored without any callback when not connected, already in a room or partway into one.
  if (conn_ != Conn::Connected || inRoom_ || joining_) return;
  SendMsg(JoinRandom{});
}

void NetClient::CreateRoom(const RoomOptions& options) {
  if (conn_ != Conn::Connected || inRoom_ || joining_) return;
  // The net:: prefix is needed because inside the class the plain name means this method, not the
  // message type.
  SendMsg(net::CreateRoom{options.maxPlayers, options.publishUserId});
}

void NetClient::LeaveRoom() {
  if (!inRoom_) return;
  SendMsg(net::LeaveRoom{});
  // The room is gone locally at once, without waiting for the server's LeftRoom, which is then
  // ignored.
  ResetRoom();
  Queue([](const NetListener& l) { if (l.onLeftRoom) l.onLeftRoom(); });
}

const Player* NetClient::PlayerOfActor(uint16_t actor) const {
  for (const Player& p : players_)
    if (p.actor == actor) return &p;
  return nullptr;
}

// Null while still joining, even if the local player is already in the list.
const Player* NetClient::LocalPlayer() const { return inRoom_ ? PlayerOfActor(room_.localActor) : nullptr; }
const Player* NetClient::MasterClient() const { return inRoom_ ? PlayerOfActor(room_.masterActor) : nullptr; }
bool NetClient::IsMasterClient() const { return inRoom_ && room_.localActor == room_.masterActor; }

int NetClient::PositionOf(uint16_t actor) const {
  // Positions count from 1 in list order, and 0 means not in the room. With actors 4, 7 and 9
  // present, actor 7 is at 2 and moves to 1 when 4 leaves.
  for (size_t i = 0; i < players_.size(); ++i)
    if (players_[i].actor == actor) return static_cast<int>(i) + 1;
  return 0;
}

bool NetClient::SetRoomOpen(bool open) {
  // Closing the room is open to each player in it, but only the master may reopen it. Asking for
  // the state it already has succeeds without a message.
  if (!inRoom_ || (open && !room_.open && !IsMasterClient())) return false;
  if (room_.open == open) return true;
  room_.open = open;
  SendMsg(net::SetRoomOpen{open});
  return true;
}

// ---- properties ---------------------------------------------------------------------------------

void NetClient::SetNickname(const std::string& nickname) {
  nickname_ = nickname.substr(0, kMaxNameBytes);
  // Inside a room the local player's entry is changed right away too, so readers see the new name
  // before the server answers.
  if (Player* p = inRoom_ ? MutablePlayer(room_.localActor) : nullptr) p->nickname = nickname_;
  if (conn_ == Conn::Connected) SendMsg(net::SetNickname{nickname_});
}

bool NetClient::SetLocalPlayerProperties(const Properties& props) {
  if (!ValuesOk(props)) return false;
  // Stored even when offline; the Welcome handler sends the collected set later. While connected,
  // only the values given in this call are sent.
  for (const auto& [k, v] : props) localProps_[k] = v;
  if (Player* p = inRoom_ ? MutablePlayer(room_.localActor) : nullptr)
    for (const auto& [k, v] : props) p->props[k] = v;
  if (conn_ == Conn::Connected)
    for (const Properties& part : Split(props)) SendMsg(SetPlayerProps{part});
  return true;
}

bool NetClient::SetRoomProperties(const Properties& props) {
  // Being master implies being in a room, so no separate check is needed.
  if (!IsMasterClient() || !ValuesOk(props)) return false;
  for (const auto& [k, v] : props) room_.props[k] = v;
  for (const Properties& part : Split(props)) SendMsg(SetRoomProps{part});
  return true;
}

std::optional<Value> NetClient::RoomProperty(const std::string& key) const {
  auto it = room_.props.find(key);
  if (it == room_.props.end()) return std::nullopt;
  return it->second;
}

bool NetClient::LoadLevel(const std::string& scene) {
  if (!IsMasterClient() || scene.empty() || scene.size() > kMaxNameBytes) return false;
  room_.scene = scene;
  SendMsg(LoadScene{scene});
  // The caller's own scene load is queued directly, whatever automaticallySyncScene says; that
  // flag governs loads announced by the server.
  Queue([scene](const NetListener& l) { if (l.onLoadScene) l.onLoadScene(scene); });
  return true;
}

// ---- objects and calls --------------------------------------------------------------------------

ViewHandle NetClient::NewView(const std::string& templateName, bool roomOwned, const Vec3& pos, const Quat& rot) {
  // Invalid input, or a sequence number too large for its part of the id, gives an empty handle
  // before anything is stored or sent.
  if (!inRoom_ || templateName.empty() || templateName.size() > kMaxNameBytes || !Finite(pos) || !Finite(rot) ||
      nextViewSequence_ > kViewSequenceMask)
    return {};
  if (roomOwned && !IsMasterClient()) return {};
  // The actor number fills the high bits and a per-room counter the low ones, so clients can make
  // ids without asking the server or clashing. For actor 3 the first view is (3 <<
  // kViewActorShift) | 1.
  const uint32_t id = (uint32_t{room_.localActor} << kViewActorShift) | nextViewSequence_++;
  ViewRecord& v = views_[id];
  v.templateName = templateName;
  // Owner 0 marks an object that belongs to the room, which is what IsRoomObject tests.
  v.owner = roomOwned ? 0 : room_.localActor;
  viewOrder_.push_back(id);
  SendMsg(net::Instantiate{id, templateName, roomOwned, pos, rot});
  const ViewHandle h{id, roomGeneration_};
  Queue([h, templateName, pos, rot](const NetListener& l) { if (l.onInstantiate) l.onInstantiate(h, templateName, pos, rot); });
  return h;
}

ViewHandle NetClient::Instantiate(const std::string& templateName, const Vec3& pos, const Quat& rot) {
  return NewView(templateName, false, pos, rot);
}

ViewHandle NetClient::InstantiateRoomObject(const std::string& templateName, const Vec3& pos, const Quat& rot) {
  return NewView(templateName, true, pos, rot);
}

bool NetClient::Destroy(ViewHandle view) {
  // Only the client controlling the view may destroy it. Others get false and nothing is sent.
  if (!IsMine(view)) return false;
  views_.erase(view.id);
  std::erase(viewOrder_, view.id);
  SendMsg(net::Destroy{view.id});
  Queue([view](const NetListener& l) { if (l.onDestroy) l.onDestroy(view); });
  return true;
}

bool NetClient::Rpc(ViewHandle view, const std::string& method, RpcTarget target, const Args& args) {
  // All checks come before the send, so a call with one bad argument is neither sent nor run
  // locally.
  if (!IsValid(view) || method.empty() || method.size() > kMaxNameBytes || args.size() > kMaxArgs) return false;
  for (const Value& v : args) {
    if (const auto* d = std::get_if<double>(&v); d && !std::isfinite(*d)) return false;
    if (const auto* s = std::get_if<std::string>(&v); s && s->size() > kMaxStringValueBytes) return false;
  }
  SendMsg(net::Rpc{view.id, method, target, args});
  const Player* me = LocalPlayer();
  const Player sender = me ? *me : Player{};
  // The local call goes through the queue like remote ones, so the method does not run inside Rpc
  // itself.
  Queue([view, method, args, sender](const NetListener& l) { if (l.onRpc) l.onRpc(view, method, args, sender); });
  return true;
}

// ---- views --------------------------------------------------------------------------------------

NetClient::ViewRecord* NetClient::Record(ViewHandle view) {
  // All handle lookups pass through here. A handle made in generation 4 fails in generation 6 even
  // when a view with the same id exists.
  if (view.room != roomGeneration_ || !inRoom_) return nullptr;
  auto it = views_.find(view.id);
  return it == views_.end() ? nullptr : &it->second;
}

const NetClient::ViewRecord* NetClient::Record(ViewHandle view) const {
  // Reuses the lookup above, which changes nothing, so casting away const here does not modify the
  // client.
  return const_cast<NetClient*>(this)->Record(view);
}

bool NetClient::IsValid(ViewHandle view) const { return Record(view) != nullptr; }

bool NetClient::IsMine(ViewHandle view) const {
  const ViewRecord* v = Record(view);
  return v && Controller(*v) == room_.localActor;
}

bool NetClient::IsRoomObject(ViewHandle view) const {
  const ViewRecord* v = Record(view);
  return v && v->owner == 0;
}

uint16_t NetClient::OwnerActor(ViewHandle view) const {
  // Goes by the controlling actor, not the stored owner, which is 0 for a room object. A stale
  // handle gives 0.
  const ViewRecord* v = Record(view);
  return v ? Controller(*v) : 0;
}

std::string NetClient::OwnerUserId(ViewHandle view) const {
  const Player* p = PlayerOfActor(OwnerActor(view));
  return p ? p->userId : std::string();
}

int NetClient::OwnerPosition(ViewHandle view) const {
  const uint16_t actor = OwnerActor(view);
  return actor ? PositionOf(actor) : 0;
}

std::string NetClient::TemplateOf(ViewHandle view) const {
  const ViewRecord* v = Record(view);
  return v ? v->templateName : std::string();
}

std::vector<ViewHandle> NetClient::Views() const {
  // Handles come in the order the views became known to this client.
  std::vector<ViewHandle> out;
  if (!inRoom_) return out;
  for (uint32_t id : viewOrder_) out.push_back({id, roomGeneration_});
  return out;
}

ViewHandle NetClient::HandleOf(uint32_t viewId) const {
  return inRoom_ && views_.count(viewId) ? ViewHandle{viewId, roomGeneration_} : ViewHandle{};
}

bool NetClient::SetViewInts(ViewHandle view, const std::vector<int32_t>& ints) {
  ViewRecord* v = Record(view);
  // Stores the values for SendStreams to compare and send; nothing goes out here. Setting them on
  // a view controlled by another client is accepted but not streamed.
  if (!v || ints.size() > kMaxStreamInts) return false;
  v->current.ints = ints;
  return true;
}

bool NetClient::SetViewTransform(ViewHandle view, const Vec3& pos, const Quat& rot) {
  ViewRecord* v = Record(view);
  if (!v || !Finite(pos) || !Finite(rot)) return false;
  v->current.transform = std::make_pair(pos, rot);
  return true;
}

bool NetClient::SetViewAnimator(ViewHandle view, const AnimatorState& state) {
  ViewRecord* v = Record(view);
  // A state with too many parameters or a non-finite number is refused whole, and the earlier one
  // stays in place.
  if (!v || state.params.size() > kMaxAnimParams || !std::isfinite(state.normalizedTime)) return false;
  for (float f : state.params)
    if (!std::isfinite(f)) return false;
  v->current.animator = state;
  return true;
}

const StreamState* NetClient::ReceivedState(ViewHandle view) const {
  // Holds only what arrived from the server, not values set locally. The pointer leads into the
  // view's record, so do not keep it beyond the view's life.
  const ViewRecord* v = Record(view);
  return v ? &v->received : nullptr;
}

namespace {

bool SameTransform(const std::optional<std::pair<Vec3, Quat>>& a, const std::optional<std::pair<Vec3, Quat>>& b) {
  // Two missing transforms count as equal, one missing as different. Components are compared
  // exactly, so the smallest movement counts as a change.
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  const auto& [p, q] = *a;
  const auto& [p2, q2] = *b;
  return p.x == p2.x && p.y == p2.y && p.z == p2.z && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

bool SameAnimator(const std::optional<AnimatorState>& a, const std::optional<AnimatorState>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->state == b->state && a->normalizedTime == b->normalizedTime && a->params == b->params);
}

size_t UpdateBytes(const StreamState& s) {
  // Size estimate for filling packets. Two ints and a transform make 5 + (1 + 8) + 28 = 42 bytes,
  // the 28 being seven components of four bytes.
  size_t n = 5;
  if (s.ints) n += 1 + 4 * s.ints->size();
  if (s.transform) n += 28;
  if (s.animator) n += 9 + 4 * s.animator->params.size();
  return n;
}

}  // namespace

void NetClient::SendStreams(double now) {
  if (sendRate <= 0 || now < nextStreamSend_) return;
  // Adding to the previous due time keeps the average rate steady when frames run late. At 10
  // sends a second, due at 5.0 and called at 5.03, the next is due at 5.1. After a stall until 9.0
  // it becomes 8.95, so one quick extra send follows instead of a burst for the missed time.
  nextStreamSend_ = std::max(nextStreamSend_ + 1.0 / sendRate, now - 0.5 / sendRate);
  Stream batch;
  size_t bytes = 1;
  // Does nothing for an empty batch, so it can be called freely, and resets the byte count for the
  // next packet.
  const auto flush = [&] {
    if (batch.updates.empty()) return;
    SendMsg(batch, Channel::Unreliable);
    batch.updates.clear();
    bytes = 1;
  };
  for (uint32_t id : viewOrder_) {
    // Throws if an id has no record, so views_ and viewOrder_ must be changed together.
    ViewRecord& v = views_.at(id);
    if (Controller(v) != room_.localActor) continue;
    // The channel is unreliable, so a keyframe sends all parts that are set, changed or not, to
    // bring a receiver that lost packets up to date.
    const bool keyframe = now - v.lastKeyframe >= kKeyframeSeconds;
    // A changed part goes out in this pass and in the next kRepeatSends passes. The extra 1 pays
    // for this pass, since the counters drop below before it ends. A new change starts the count
    // again.
    if (v.current.ints && v.current.ints != v.sent.ints) v.repeats[0] = kRepeatSends + 1;
    if (v.current.transform && !SameTransform(v.current.transform, v.sent.transform)) v.repeats[1] = kRepeatSends + 1;
    if (v.current.animator && !SameAnimator(v.current.animator, v.sent.animator)) v.repeats[2] = kRepeatSends + 1;
    ViewUpdate u{id, {}};
    if (v.current.ints && (keyframe || v.repeats[0] > 0)) u.state.ints = v.current.ints;
    if (v.current.transform && (keyframe || v.repeats[1] > 0)) u.state.transform = v.current.transform;
    if (v.current.animator && (keyframe || v.repeats[2] > 0)) u.state.animator = v.current.animator;
    // With nothing due, the view takes no space in the packet and its counters and keyframe time
    // stay as they are.
    if (!u.state.ints && !u.state.transform && !u.state.animator) continue;
    for (int& r : v.repeats) r = std::max(0, r - 1);
    if (keyframe) v.lastKeyframe = now;
    // The next pass compares against this copy, so it must be taken after the changes above were
    // detected.
    v.sent = v.current;
    const size_t size = UpdateBytes(u.state);
    // With 1090 bytes in the batch, an update of 42 would make 1132, over 1100, so the batch is
    // sent first and the new one starts at 1 + 42. An update larger than the limit is still sent,
    // in a packet of its own.
    if (bytes + size > kStreamBatchBytes || batch.updates.size() == kMaxStreamViews) flush();
    batch.updates.push_back(std::move(u));
    bytes += size;
  }
  // Sends the last, partly filled batch, which would otherwise be lost when the function returns.
  flush();
}

}  // namespace ash::net
