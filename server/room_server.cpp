/*
 * Runs the game rooms without locks, so calls must come from one thread. Step drains the
 * transport; a received packet passes the budgets and the decoder, then Handle sends it on by peer
 * state: awaiting hello, lobby or in a room. Stream packets take a shorter way through
 * OnStreamFast. Handlers change the room first and then broadcast the result. Peers and rooms
 * refer to each other, so EnterRoom and LeaveRoom change both sides together. Drop, and through it
 * Strike and Refuse, can erase the peer, so callers must not touch it afterwards.
 */
#include "server/room_server.h"

#include <algorithm>

#include "engine/core/log.h"

namespace ash::server {

using namespace ash::net;

namespace {

constexpr size_t kMaxTableEntries = kMaxProperties;  // properties per player and per room

template <class T>
uint8_t ClientId() {
  return IdOf(ClientMessage{T{}});
}

// Merges `in` into `table` unless the table would outgrow kMaxTableEntries.
bool MergeProps(Properties& table, const Properties& in) {
  // New keys are counted first, so a refused merge leaves the table untouched. With two places
  // left, one known and two new keys fit, but three new keys do not.
  size_t added = 0;
  for (const auto& kv : in) added += table.count(kv.first) ? 0 : 1;
  if (table.size() + added > kMaxTableEntries) return false;
  for (const auto& [k, v] : in) table[k] = v;
  return true;
}

}  // namespace

// Token bucket: it refills by the time passed, capped at burst, then pays if it can. At rate 10
// with 0 tokens left, half a second gives 5, and taking 1 leaves 4. A refused take costs nothing,
// and an amount above burst fails however long the wait.
bool RoomServer::Bucket::Take(double amount, double now) {
  tokens = std::min(burst, tokens + (now - last) * rate);
  last = now;
  if (tokens < amount) return false;
  tokens -= amount;
  return true;
}

// A zero seed means a random one. rng_ reads settings_, so settings_ has to be declared before it
// in the class, because members are initialised in declaration order.
RoomServer::RoomServer(Transport& transport, Clock& clock, RoomDirectory& directory, ServerSettings settings)
    : transport_(transport),
      clock_(clock),
      directory_(directory),
      settings_(std::move(settings)),
      rng_(settings_.seed ? settings_.seed : std::random_device{}()) {}

RoomServer::~RoomServer() = default;

void RoomServer::Step() {
  TransportEvent ev;
  while (transport_.Poll(ev)) {
    switch (ev.kind) {
      case TransportEvent::Kind::Connected: OnConnected(ev.peer); break;
      case TransportEvent::Kind::Disconnected: OnDisconnected(ev.peer); break;
      case TransportEvent::Kind::Received: OnReceived(ev.peer, ev.channel, ev.data); break;
    }
  }
  const double now = clock_.Now();
  if (now >= nextHelloSweep_) {  // ten sweeps a second: the deadline is kept to 0.1 s
    nextHelloSweep_ = now + 0.1;
    // Drop erases from peers_, so the late ids are gathered first and dropped after the loop.
    std::vector<PeerId> late;
    for (const auto& [id, p] : peers_)
      if (p.state == PeerState::AwaitingHello && now - p.connectedAt > settings_.helloSeconds) late.push_back(id);
    for (PeerId id : late) Drop(peers_.at(id), Refusal::NoHello, "no hello within the time allowed");
  }
  if (now >= nextKeepAlive_) {
    nextKeepAlive_ = now + kKeepAliveSeconds;
    std::vector<std::string> names;
    for (const auto& kv : rooms_) names.push_back(kv.first);
    if (!names.empty()) directory_.KeepAlive(names);
  }
  transport_.Flush();
}

// Peers go one at a time through LeaveRoom, so the last one out of a room also closes it in the
// directory and no more joins are sent there.
void RoomServer::Shutdown() {
  std::vector<PeerId> all;
  for (const auto& kv : peers_) all.push_back(kv.first);
  for (PeerId id : all) {
    Peer& p = peers_.at(id);
    LeaveRoom(p);
    Send(id, Refused{Refusal::None, "the server is shutting down"});
    transport_.Disconnect(id);
    peers_.erase(id);
  }
  transport_.Flush();
}

std::vector<RoomServer::RoomInfo> RoomServer::Rooms() const {
  std::vector<RoomInfo> out;
  for (const auto& [name, r] : rooms_) {
    RoomInfo info{name, r.maxPlayers, r.open, {}, {}, {}, r.props, r.scene, r.viewOrder, r.buffered.size()};
    for (PeerId id : r.members) {
      const Peer& p = peers_.at(id);
      info.userIds.push_back(p.userId);
      info.nicknames.push_back(p.nickname);
      if (p.actor == r.master) info.masterUserId = p.userId;
    }
    out.push_back(std::move(info));
  }
  return out;
}

// ---- connections -------------------------------------------------------------------------------

void RoomServer::OnConnected(PeerId id) {
  const double now = clock_.Now();
  Peer p;
  p.id = id;
  p.connectedAt = now;
  p.messages = {settings_.messageBurst, settings_.messagesPerSecond, settings_.messageBurst, now};
  p.bytes = {settings_.byteBurst, settings_.bytesPerSecond, settings_.byteBurst, now};
  peers_[id] = std::move(p);
}

void RoomServer::OnDisconnected(PeerId id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  LeaveRoom(it->second);
  peers_.erase(it);
}

// Ends a connection from the server's side. The room is left first, while the peer can still be
// looked up. The id is copied because p refers into peers_ and is gone after the last line.
void RoomServer::Drop(Peer& p, Refusal code, const std::string& reason) {
  log::info("server: dropping peer {} ({}): {}", p.id, p.userId.empty() ? "no hello" : p.userId, reason);
  ++stats_.dropped;
  const PeerId id = p.id;
  LeaveRoom(p);
  Send(id, Refused{code, reason});
  transport_.Disconnect(id);
  peers_.erase(id);
}

// With a limit of 3 the third strike drops the peer, and p no longer exists when this returns.
void RoomServer::Strike(Peer& p, const std::string& why) {
  log::debug("server: peer {} strike {}: {}", p.id, p.strikes + 1, why);
  if (++p.strikes >= settings_.strikeLimit) Drop(p, Refusal::Misbehaving, "too many bad messages (last: " + why + ")");
}

// Tells the client which request failed and why. Callers pass strike as false where an honest
// client can run into the refusal, such as a call on a view that was just destroyed.
void RoomServer::Refuse(Peer& p, uint8_t request, Refusal code, const std::string& reason, bool strike) {
  ++stats_.refused;
  Send(p.id, OpRefused{request, code, reason});
  if (strike) Strike(p, reason);
}

void RoomServer::OnReceived(PeerId id, Channel channel, std::vector<uint8_t>& data) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& p = it->second;
  const double now = clock_.Now();
  // Checked before decoding, so an excess packet costs little work. The message token is spent
  // even when the byte bucket then refuses.
  if (!p.messages.Take(1, now) || !p.bytes.Take(static_cast<double>(data.size()), now)) {
    ++stats_.overBudget;
    Strike(p, "over the message or byte budget");
    return;
  }
  if (!data.empty() && data[0] == IdOf(ClientMessage{Stream{}})) return OnStreamFast(p, data);
  Decoded<ClientMessage> d = DecodeClient(data);
  if (!d.message) {
    ++stats_.malformed;
    Strike(p, d.error);
    return;
  }
  // Streams travel unreliable, pings either way; everything else must come reliable (ordered).
  if (channel == Channel::Unreliable && !std::holds_alternative<Ping>(*d.message)) {
    ++stats_.malformed;
    Strike(p, "control message on the unreliable channel");
    return;
  }
  Handle(p, *d.message);
}

void RoomServer::Handle(Peer& p, const ClientMessage& m) {
  const uint8_t id = IdOf(m);
  if (p.state == PeerState::AwaitingHello) {
    if (const auto* h = std::get_if<Hello>(&m)) return OnHello(p, *h);
    return Drop(p, Refusal::NoHello, "the first message must be hello");
  }
  if (std::holds_alternative<Hello>(m)) return Refuse(p, id, Refusal::BadValue, "hello was already said", true);
  if (const auto* ping = std::get_if<Ping>(&m)) {
    // Same channel back would be best for timing; unreliable is what the client sends.
    return Send(p.id, Pong{ping->clientTime, clock_.Now()}, Channel::Unreliable);
  }
  if (const auto* n = std::get_if<SetNickname>(&m)) {
    // Nickname and properties belong to the peer, not the room. Set in the lobby, they are carried
    // into the next room, where EnterRoom sends them out.
    p.nickname = n->nickname;
    if (p.roomPtr) Broadcast(*p.roomPtr, NicknameChanged{p.actor, p.nickname}, p.id);
    return;
  }
  if (const auto* sp = std::get_if<SetPlayerProps>(&m)) {
    if (!MergeProps(p.props, sp->props))
      return Refuse(p, id, Refusal::BadValue, "more than " + std::to_string(kMaxTableEntries) + " player properties", false);
    if (p.roomPtr) Broadcast(*p.roomPtr, PlayerPropsChanged{p.actor, sp->props}, p.id);
    return;
  }
  if (p.state == PeerState::Lobby) {
    if (std::holds_alternative<JoinRandom>(m)) return OnJoinRandom(p);
    if (const auto* c = std::get_if<CreateRoom>(&m)) return OnCreateRoom(p, *c);
    if (const auto* j = std::get_if<JoinReserved>(&m)) return OnJoinReserved(p, *j);
    if (std::holds_alternative<net::LeaveRoom>(m)) return Send(p.id, LeftRoom{});
    return Refuse(p, id, Refusal::NotInRoom, "not in a room", false);
  }
  // EnterRoom sets roomPtr together with the InRoom state and LeaveRoom clears it with that state,
  // so it is not null past the lobby branch.
  Room& r = *p.roomPtr;
  // The leave branch may destroy the room, so r must not be used there after LeaveRoom. A message
  // type without a branch is dropped without an answer.
  std::visit([&](const auto& msg) {
    using T = std::decay_t<decltype(msg)>;
    if constexpr (std::is_same_v<T, JoinRandom> || std::is_same_v<T, CreateRoom> || std::is_same_v<T, JoinReserved>)
      Refuse(p, id, Refusal::AlreadyInRoom, "already in a room", false);
    else if constexpr (std::is_same_v<T, net::LeaveRoom>) { LeaveRoom(p); Send(p.id, LeftRoom{}); }
    else if constexpr (std::is_same_v<T, SetRoomProps>) OnSetRoomProps(p, r, msg);
    else if constexpr (std::is_same_v<T, SetRoomOpen>) OnSetRoomOpen(p, r, msg);
    else if constexpr (std::is_same_v<T, LoadScene>) OnLoadScene(p, r, msg);
    else if constexpr (std::is_same_v<T, Instantiate>) OnInstantiate(p, r, msg);
    else if constexpr (std::is_same_v<T, Destroy>) OnDestroy(p, r, msg);
    else if constexpr (std::is_same_v<T, Rpc>) OnRpc(p, r, msg);
  }, m);
}

void RoomServer::OnHello(Peer& p, const Hello& m) {
  if (m.protocol != kProtocolVersion)
    return Drop(p, Refusal::WrongProtocol,
                "this server speaks protocol " + std::to_string(kProtocolVersion) + ", the client " +
                    std::to_string(m.protocol));
  if (m.gameVersion != settings_.gameVersion)
    return Drop(p, Refusal::WrongGameVersion,
                "this server plays game version " + settings_.gameVersion + "; the client is version " +
                    m.gameVersion + " (update the game)");
  p.state = PeerState::Lobby;
  p.userId = RandomHex(rng_, 8);
  p.nickname = m.nickname;
  Send(p.id, Welcome{p.userId, clock_.Now()});
}

// ---- joining and leaving -------------------------------------------------------------------------

void RoomServer::OnJoinRandom(Peer& p) {
  const double now = clock_.Now();
  // One held seat per connection: a peer cannot block a fleet's seats by asking again and again.
  if (now < p.seatHeldUntil) return Send(p.id, JoinFailed{Refusal::NoRoom, "a seat is already held for this client"});
  // A reservation for a room this server holds is claimed at once; one elsewhere is a redirect.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // A pass that meets a stale room corrects the directory, so the next Reserve sees the change.
    // Four passes bound the work when the directory keeps offering rooms that cannot be used.
    std::optional<Reservation> res = directory_.Reserve(now);
    if (!res) return Send(p.id, JoinFailed{Refusal::NoRoom, "no open room with a free seat"});
    if (!(res->server == settings_.address)) {
      // Turns down further random joins for as long as the ticket elsewhere can still be claimed.
      p.seatHeldUntil = now + kTicketSeconds;
      return Send(p.id, Redirect{res->server.host, res->server.port, res->room, res->ticket});
    }
    auto it = rooms_.find(res->room);
    if (it != rooms_.end() && directory_.Claim(res->room, res->ticket, now)) {
      if (it->second.open && it->second.members.size() < it->second.maxPlayers) return EnterRoom(p, it->second);
      directory_.Left(res->room);  // the directory was behind this server: give the seat back
    } else if (it == rooms_.end()) {
      directory_.Close(res->room);  // a room this server no longer holds
    }
  }
  Send(p.id, JoinFailed{Refusal::NoRoom, "no open room with a free seat"});
}

void RoomServer::OnJoinReserved(Peer& p, const JoinReserved& m) {
  auto it = rooms_.find(m.room);
  // The room is looked up first, so a ticket for a room not held here stays unclaimed and expires
  // by itself. Claim uses the ticket up, so it does not work twice.
  if (it == rooms_.end() || !directory_.Claim(m.room, m.ticket, clock_.Now()))
    return Send(p.id, JoinFailed{Refusal::NoRoom, "the reserved seat is gone"});
  if (!it->second.open || it->second.members.size() >= it->second.maxPlayers) {
    directory_.Left(m.room);  // closed (or filled) while the player was on the way
    return Send(p.id, JoinFailed{Refusal::NoRoom, it->second.open ? "the room is full" : "the room has closed"});
  }
  EnterRoom(p, it->second);
}

void RoomServer::OnCreateRoom(Peer& p, const CreateRoom& m) {
  const uint8_t maxPlayers = (m.maxPlayers == 0 || m.maxPlayers > kMaxRoomPlayers) ? kMaxRoomPlayers : m.maxPlayers;
  const std::string name = directory_.NewRoomName();
  // The directory comes first: if it fails, no local room has been made. Open already counts the
  // creator as a player, so EnterRoom follows without a Claim.
  if (!directory_.Open(name, settings_.address, maxPlayers))
    return Send(p.id, CreateFailed{Refusal::Directory, "the room directory cannot be reached"});
  Room& r = rooms_[name];
  r.name = name;
  r.maxPlayers = maxPlayers;
  r.publishUserIds = m.publishUserIds;
  log::info("server: room {} created for {} players", name, maxPlayers);
  EnterRoom(p, r);
}

// Expects that the directory already counts this player, through Claim or Open, and that a seat is
// free. The newcomer gets the room's state in an order it can build on: the room, the players
// including itself, properties, JoinComplete, views, then the buffered calls, which refer to those
// views. The others hear of the newcomer last.
void RoomServer::EnterRoom(Peer& p, Room& r) {
  if (r.nextActor > kMaxActor) {
    directory_.Left(r.name);
    return Send(p.id, JoinFailed{Refusal::ServerFull, "the room has had too many players"});
  }
  // Actor numbers keep going up and are not reused after a player leaves, so view ids built from
  // them stay distinct between players.
  p.actor = r.nextActor++;
  p.room = r.name;
  p.roomPtr = &r;
  p.state = PeerState::InRoom;
  r.members.push_back(p.id);
  if (r.master == 0) r.master = p.actor;

  const auto entered = [&r](const Peer& q) {
    return PlayerEntered{q.actor, r.publishUserIds ? q.userId : std::string(), q.nickname, q.props};
  };
  Send(p.id, RoomJoined{r.name, r.maxPlayers, r.open, r.publishUserIds, p.actor, r.master, r.scene});
  for (PeerId id : r.members) Send(p.id, entered(peers_.at(id)));
  if (!r.props.empty()) Send(p.id, RoomPropsChanged{r.props});
  Send(p.id, JoinComplete{});
  for (uint32_t v : r.viewOrder) {
    const View& view = r.views.at(v);
    Send(p.id, Instantiated{view.id, view.templateName, view.owner, view.pos, view.rot});
  }
  // buffered is keyed by view and method, so the calls are sorted by their order number to be
  // replayed in the sequence they were made.
  std::vector<const Buffered*> calls;
  for (const auto& kv : r.buffered) calls.push_back(&kv.second);
  std::sort(calls.begin(), calls.end(), [](const Buffered* a, const Buffered* b) { return a->order < b->order; });
  for (const Buffered* b : calls) Send(p.id, b->event);
  Broadcast(r, entered(p), p.id);
}

// Puts the peer back in the lobby. It does nothing for a peer without a room, so Drop and Shutdown
// can call it without checking. It must run before the peer is erased, because members are looked
// up with peers_.at, which throws on a missing id. The others are told in order: the player left,
// its views are destroyed, then the new master if the role fell free. Room objects have owner 0
// and survive.
void RoomServer::LeaveRoom(Peer& p) {
  if (p.state != PeerState::InRoom) return;
  auto rit = rooms_.find(p.room);
  const uint16_t actor = p.actor;
  p.state = PeerState::Lobby;
  p.room.clear();
  p.roomPtr = nullptr;
  p.actor = 0;
  if (rit == rooms_.end()) return;
  Room& r = rit->second;
  std::erase(r.members, p.id);
  directory_.Left(r.name);
  if (r.members.empty()) {
    log::info("server: room {} closed", r.name);
    directory_.Close(r.name);
    rooms_.erase(rit);
    return;
  }
  Broadcast(r, PlayerLeft{actor}, 0);
  std::vector<uint32_t> owned;
  for (uint32_t v : r.viewOrder)
    if (r.views.at(v).owner == actor) owned.push_back(v);
  for (uint32_t v : owned) {
    RemoveView(r, v);
    Broadcast(r, Destroyed{v}, 0);
  }
  if (r.master == actor) {
    // The earliest joiner still here takes the master role and with it the room's objects.
    r.master = peers_.at(r.members.front()).actor;
    Broadcast(r, MasterChanged{r.master}, 0);
  }
}

// ---- room operations ---------------------------------------------------------------------------

void RoomServer::OnSetRoomProps(Peer& p, Room& r, const SetRoomProps& m) {
  const uint8_t id = ClientId<SetRoomProps>();
  if (p.actor != r.master) return Refuse(p, id, Refusal::NotMaster, "only the master client writes room properties", true);
  if (!MergeProps(r.props, m.props)) return Refuse(p, id, Refusal::BadValue, "more than " + std::to_string(kMaxTableEntries) + " room properties", false);
  // Just the changed keys are sent on; a later joiner gets the whole table from EnterRoom.
  Broadcast(r, RoomPropsChanged{m.props}, p.id);
}

void RoomServer::OnSetRoomOpen(Peer& p, Room& r, const SetRoomOpen& m) {
  // Any member may close the room, but reopening it takes the master. A request that changes
  // nothing ends quietly below, with no strike and no broadcast.
  if (m.open && !r.open && p.actor != r.master)
    return Refuse(p, ClientId<SetRoomOpen>(), Refusal::NotMaster, "only the master client reopens a room", true);
  if (r.open == m.open) return;
  r.open = m.open;
  directory_.SetOpen(r.name, m.open);
  Broadcast(r, RoomOpenChanged{m.open}, p.id);
}

void RoomServer::OnLoadScene(Peer& p, Room& r, const LoadScene& m) {
  if (p.actor != r.master)
    return Refuse(p, ClientId<LoadScene>(), Refusal::NotMaster, "only the master client loads the room's scene", true);
  r.scene = m.scene;
  Broadcast(r, SceneLoad{m.scene}, p.id);
}

bool RoomServer::IsController(const Room& r, const Peer& p, const View& v) const {
  // Room objects have owner 0 and answer to whoever is master now, so control moves with the role
  // and the views need no change.
  return v.owner == 0 ? p.actor == r.master : v.owner == p.actor;
}

void RoomServer::OnInstantiate(Peer& p, Room& r, const Instantiate& m) {
  const uint8_t id = ClientId<Instantiate>();
  if (!settings_.contract.HasTemplate(m.templateName))
    return Refuse(p, id, Refusal::UnknownTemplate, "unknown template '" + m.templateName + "'", true);
  // The id must carry the sender's actor number and a sequence above 0, and must not be in use.
  // Room objects follow the same rule: their id names the master who made them, while their owner
  // is 0.
  if (ViewCreator(m.view) != p.actor || (m.view & kViewSequenceMask) == 0 || r.views.count(m.view))
    return Refuse(p, id, Refusal::BadViewId, "view id " + std::to_string(m.view) + " is not a free id of this player", true);
  if (m.roomOwned && p.actor != r.master)
    return Refuse(p, id, Refusal::NotMaster, "only the master client creates room objects", true);
  if (r.views.size() >= static_cast<size_t>(settings_.maxRoomObjects))
    return Refuse(p, id, Refusal::ObjectCap, "the room holds its maximum of live objects", false);
  View v{m.view, m.templateName, m.roomOwned ? uint16_t{0} : p.actor, m.pos, m.rot};
  r.views.emplace(v.id, v);
  r.viewOrder.push_back(v.id);
  Broadcast(r, Instantiated{v.id, v.templateName, v.owner, v.pos, v.rot}, p.id);
}

void RoomServer::RemoveView(Room& r, uint32_t view) {
  // The three removals belong together: EnterRoom looks up viewOrder entries with views.at, and a
  // buffered call left behind would be replayed for a view the newcomer does not have.
  r.views.erase(view);
  std::erase(r.viewOrder, view);
  std::erase_if(r.buffered, [view](const auto& kv) { return kv.first.first == view; });
}

void RoomServer::OnDestroy(Peer& p, Room& r, const Destroy& m) {
  const uint8_t id = ClientId<Destroy>();
  auto it = r.views.find(m.view);
  if (it == r.views.end()) return Refuse(p, id, Refusal::UnknownView, "no view " + std::to_string(m.view), false);
  if (!IsController(r, p, it->second)) return Refuse(p, id, Refusal::NotOwner, "only the owner destroys a view", true);
  RemoveView(r, m.view);
  Broadcast(r, Destroyed{m.view}, p.id);
}

void RoomServer::OnRpc(Peer& p, Room& r, const Rpc& m) {
  const uint8_t id = ClientId<Rpc>();
  if (!r.views.count(m.view)) return Refuse(p, id, Refusal::UnknownView, "no view " + std::to_string(m.view), false);
  if (!settings_.contract.Call(m.method))
    return Refuse(p, id, Refusal::UnknownMethod, "unknown call '" + m.method + "'", true);
  if (std::string why = settings_.contract.CheckArgs(m.method, m.args); !why.empty())
    return Refuse(p, id, Refusal::BadArguments, why, true);
  RpcEvent ev{p.actor, m.view, m.method, m.args};
  // One call is kept per view and method, and a repeat takes a new order number. After A, B, A on
  // one view, numbered 0, 1, 2, a later joiner gets B and then the second A.
  if (m.target == RpcTarget::AllBuffered) r.buffered[{m.view, m.method}] = Buffered{r.nextBufferedOrder++, ev};
  Broadcast(r, ev, p.id);
}

// Checks who controls the views named in the packet, then forwards the bytes if all pass or
// re-encodes just the updates that do. Of 3 updates, with one view gone and one owned by another
// player, good is 1: one update goes out and the packet earns one strike. A view that is gone
// earns none by itself.
void RoomServer::OnStreamFast(Peer& p, std::vector<uint8_t>& data) {
  std::string error;
  if (!ScanStream(data, scratchViews_, error)) {
    ++stats_.malformed;
    return Strike(p, error);
  }
  if (!p.roomPtr) return;  // late updates after leaving: dropped quietly
  Room& r = *p.roomPtr;
  size_t good = 0;
  bool forged = false;
  for (uint32_t view : scratchViews_) {
    auto it = r.views.find(view);
    if (it == r.views.end()) continue;  // destroyed while the update was on its way
    if (!IsController(r, p, it->second)) { forged = true; continue; }
    ++good;
  }
  if (good == scratchViews_.size()) {
    // All valid: forward the packet as it came, retagged (both records have the same layout).
    data[0] = IdOf(ServerMessage{StreamEvent{}});
    scratchPeers_.clear();
    for (PeerId id : r.members)
      if (id != p.id) scratchPeers_.push_back(id);
    transport_.SendMany(scratchPeers_, Channel::Unreliable, data);
  } else if (good > 0) {
    Decoded<ClientMessage> d = DecodeClient(data);
    StreamEvent ev;
    for (const ViewUpdate& u : std::get<Stream>(*d.message).updates) {
      auto it = r.views.find(u.view);
      if (it != r.views.end() && IsController(r, p, it->second)) ev.updates.push_back(u);
    }
    Broadcast(r, ev, p.id, Channel::Unreliable);
  }
  // Counts view updates, not packets.
  stats_.relayedStreams += good;
  if (forged) {
    ++stats_.refused;
    Strike(p, "streamed a view it does not own");
  }
}

// ---- sending -----------------------------------------------------------------------------------

void RoomServer::Send(PeerId to, const ServerMessage& m, Channel ch) { SendBytes(to, Encode(m), ch); }

void RoomServer::SendBytes(PeerId to, const Bytes& b, Channel ch) { transport_.Send(to, ch, b); }

void RoomServer::Broadcast(const Room& r, const ServerMessage& m, PeerId except, Channel ch) {
  BroadcastBytes(r, Encode(m), except, ch);
}

// scratchPeers_ is reused between calls to save allocations, so its content lasts until the next
// broadcast. LeaveRoom passes 0 as except, since the leaver is already out of members.
void RoomServer::BroadcastBytes(const Room& r, const Bytes& b, PeerId except, Channel ch) {
  scratchPeers_.clear();
  for (PeerId id : r.members)
    if (id != except) scratchPeers_.push_back(id);
  transport_.SendMany(scratchPeers_, ch, b);
}

}  // namespace ash::server
