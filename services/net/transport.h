#pragma once
// The packet transport under the room protocol: connections to peers, two channels, polling.
// Implementations: ENet over UDP (enet_transport.h) and an in-memory network for deterministic
// tests (memory_transport.h). A server transport has many peers; a client transport has one (the
// server). Single-threaded: every call comes from the thread that owns the transport.
#include <cstdint>
#include <span>
#include <vector>

namespace ash::net {

using PeerId = uint32_t;  // the transport's name for a connection; never reused while it lives

enum class Channel : uint8_t {
  Reliable = 0,    // ordered, resent until delivered: control, properties, calls, create/destroy
  Unreliable = 1,  // sequenced: a late packet is dropped, never delivered out of order (streams)
};

struct TransportEvent {
  enum class Kind : uint8_t { Connected, Disconnected, Received } kind = Kind::Received;
  PeerId peer = 0;
  Channel channel = Channel::Reliable;
  std::vector<uint8_t> data;  // Received only
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Queues a packet; sent at the next Flush (or Poll). Unknown peers are ignored.
  virtual void Send(PeerId peer, Channel channel, std::span<const uint8_t> data) = 0;
  // The same packet to several peers (a transport may share one buffer among them).
  virtual void SendMany(std::span<const PeerId> peers, Channel channel, std::span<const uint8_t> data) {
    for (PeerId p : peers) Send(p, channel, data);
  }
  // Takes the next event without blocking; false when none is waiting.
  virtual bool Poll(TransportEvent& out) = 0;
  // Pushes queued packets out.
  virtual void Flush() = 0;
  // Closes the connection after what is queued for it has been sent; no Disconnected event follows
  // for a peer closed this way.
  virtual void Disconnect(PeerId peer) = 0;
  // Blocks up to `seconds` for network activity (a memory transport returns at once).
  virtual void Wait(double seconds) { (void)seconds; }
};

}  // namespace ash::net
