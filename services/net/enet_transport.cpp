/*
 * Carries the room protocol over ENet for both ends, a listening server and a client with a single
 * connection. Each wraps an EnetHost, which owns the ENet host, maps its own peer ids to ENet
 * peers and turns ENet events into TransportEvents. The caller drives it by calling Poll until it
 * returns false; Wait may block for the next event and stashes it for the following Poll. Sends to
 * a closed or unknown peer are dropped.
 */
#include "services/net/enet_transport.h"

#include <enet/enet.h>

#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/core/log.h"

namespace ash::net {

namespace {

// Channel values go out as ENet channel numbers, so each of them must be below this.
constexpr size_t kChannels = 2;

// ENet must be started before a host is made, so Listen and EnetConnect both call this first.
void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) log::error("net: ENet failed to initialise");
  });
}

// Shared by both ends: event conversion, sending and the one-event stash that Wait needs.
class EnetHost {
 public:
  ~EnetHost() {
    // A packet Wait took out of ENet but nobody polled is ours to free.
    if (stash_ && stash_->type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(stash_->packet);
    if (host_) enet_host_destroy(host_);
  }
  ENetHost* host_ = nullptr;
  std::unordered_map<PeerId, ENetPeer*> peers_;
  // Starts at 1 because 0, read from an unset peer->data, means that the peer has no id.
  PeerId nextId_ = 1;
  std::optional<ENetEvent> stash_;

  // ENet copies the bytes into the packet. Without the flag a packet is unreliable but still
  // sequenced. ENet takes ownership only when the send succeeds, so a refused packet is freed
  // here.
  void SendTo(ENetPeer* peer, Channel ch, std::span<const uint8_t> data) {
    const enet_uint32 flags = ch == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return;
    if (enet_peer_send(peer, static_cast<enet_uint8>(ch), packet) != 0) enet_packet_destroy(packet);
  }

  // The stash goes first because its event is older than whatever ENet holds now.
  bool Next(ENetEvent& e) {
    if (stash_) {
      e = *stash_;
      stash_.reset();
      return true;
    }
    return host_ && enet_host_service(host_, &e, 0) > 0;
  }

  void Wait(double seconds) {
    // Another event would overwrite the stashed one and lose its packet. As for the time, 0.016
    // seconds becomes 16 ms, while a negative value or one under a millisecond becomes 0 and does
    // not block.
    if (stash_ || !host_) return;
    ENetEvent e;
    const auto ms = static_cast<enet_uint32>(seconds > 0 ? seconds * 1000 : 0);
    if (enet_host_service(host_, &e, ms) > 0) stash_ = e;
  }

  // Converts one ENet event; false for events that are not ours to report.
  bool Convert(const ENetEvent& e, TransportEvent& out) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        const PeerId id = nextId_++;
        // Keeping the id in the ENet peer lets later events find it without searching peers_.
        e.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        peers_[id] = e.peer;
        out = {TransportEvent::Kind::Connected, id, Channel::Reliable, {}};
        return true;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const auto id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(e.peer->data));
        e.peer->data = nullptr;
        if (id == 0 || !peers_.erase(id)) return false;  // one we closed ourselves
        out = {TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}};
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const auto id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(e.peer->data));
        const bool known = id != 0 && peers_.count(id);
        if (known) {
          out.kind = TransportEvent::Kind::Received;
          out.peer = id;
          out.channel = e.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
          out.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
        }
        // ENet hands over ownership of a received packet, so it is freed even when the peer is
        // unknown; the bytes were copied above.
        enet_packet_destroy(e.packet);
        return known;
      }
      default:
        return false;
    }
  }

  bool Poll(TransportEvent& out) {
    ENetEvent e;
    while (Next(e))
      if (Convert(e, out)) return true;
    return false;
  }

  // Lets ENet deliver what is already queued before the link closes. The id is cleared so that
  // Convert drops the later DISCONNECT event: a local close is not reported back to the caller.
  void Close(PeerId id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    it->second->data = nullptr;
    enet_peer_disconnect_later(it->second, 0);
    peers_.erase(it);
  }
};

class EnetServer final : public EnetServerTransport {
 public:
  void Send(PeerId peer, Channel ch, std::span<const uint8_t> data) override {
    if (auto it = h_.peers_.find(peer); it != h_.peers_.end()) h_.SendTo(it->second, ch, data);
  }
  void SendMany(std::span<const PeerId> peers, Channel ch, std::span<const uint8_t> data) override {
    // One packet, reference-counted by ENet, queued on every peer.
    const enet_uint32 flags = ch == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return;
    for (PeerId id : peers)
      if (auto it = h_.peers_.find(id); it != h_.peers_.end()) enet_peer_send(it->second, static_cast<enet_uint8>(ch), packet);
    // Each successful send raises the count, so zero means that no peer took the packet and ENet
    // will not free it.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
  }
  bool Poll(TransportEvent& out) override { return h_.Poll(out); }
  void Flush() override { enet_host_flush(h_.host_); }
  void Disconnect(PeerId peer) override { h_.Close(peer); }
  void Wait(double seconds) override { h_.Wait(seconds); }
  uint16_t port() const override { return port_; }

  EnetHost h_;
  uint16_t port_ = 0;
};

class EnetClient final : public Transport {
 public:
  // The server is peer 0 for the caller; ENet's id for it is kept inside.
  void Send(PeerId, Channel ch, std::span<const uint8_t> data) override {
    if (server_) h_.SendTo(server_, ch, data);
  }
  bool Poll(TransportEvent& out) override {
    if (!h_.Poll(out)) return false;
    if (out.kind == TransportEvent::Kind::Disconnected) server_ = nullptr;
    out.peer = 0;
    return true;
  }
  void Flush() override { enet_host_flush(h_.host_); }
  void Disconnect(PeerId) override {
    if (!server_) return;
    for (auto& [id, p] : h_.peers_) p->data = nullptr;
    h_.peers_.clear();
    enet_peer_disconnect_later(server_, 0);
    enet_host_flush(h_.host_);
    server_ = nullptr;
  }
  void Wait(double seconds) override { h_.Wait(seconds); }

  EnetHost h_;
  ENetPeer* server_ = nullptr;
};

}  // namespace

std::unique_ptr<EnetServerTransport> EnetServerTransport::Listen(const std::string& bindHost, uint16_t port,
                                                                 size_t maxPeers, std::string& error) {
  InitOnce();
  ENetAddress addr{};
  addr.port = port;
  if (bindHost.empty() || bindHost == "0.0.0.0") addr.host = ENET_HOST_ANY;
  else if (enet_address_set_host_ip(&addr, bindHost.c_str()) != 0) {
    error = "'" + bindHost + "' is not an IPv4 address";
    return nullptr;
  }
  auto t = std::make_unique<EnetServer>();
  t->h_.host_ = enet_host_create(&addr, maxPeers, kChannels, 0, 0);
  if (!t->h_.host_) {
    error = "cannot listen on UDP " + bindHost + ":" + std::to_string(port) + " (in use?)";
    return nullptr;
  }
  // Reads the port back from the socket, since asking for port 0 lets the system choose.
  ENetAddress bound{};
  enet_socket_get_address(t->h_.host_->socket, &bound);
  t->port_ = bound.port;
  return t;
}

std::unique_ptr<Transport> EnetConnect(const std::string& host, uint16_t port) {
  InitOnce();
  ENetAddress addr{};
  addr.port = port;
  if (enet_address_set_host(&addr, host.c_str()) != 0) return nullptr;
  auto t = std::make_unique<EnetClient>();
  t->h_.host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (!t->h_.host_) return nullptr;
  // This only starts the attempt: server_ is set now, but peers_ gets its entry when the CONNECT
  // event is polled.
  t->server_ = enet_host_connect(t->h_.host_, &addr, kChannels, 0);
  if (!t->server_) return nullptr;
  return t;
}

}  // namespace ash::net
