#pragma once
// The room protocol over UDP with ENet: channel 0 reliable (ordered, resent), channel 1
// unreliable-sequenced (ENet drops a late packet instead of delivering it out of order).
#include <memory>
#include <string>

#include "services/net/transport.h"

namespace ash::net {

// A listening host. `bindHost` "0.0.0.0" listens everywhere, "127.0.0.1" on loopback only;
// port 0 takes a free port (read it back with port()). Null with `error` set when it cannot bind.
class EnetServerTransport : public Transport {
 public:
  static std::unique_ptr<EnetServerTransport> Listen(const std::string& bindHost, uint16_t port, size_t maxPeers,
                                                     std::string& error);
  virtual uint16_t port() const = 0;
};

// A connection attempt to host:port; Connected arrives when it is made. Null when the host name
// does not resolve or no socket can be made.
std::unique_ptr<Transport> EnetConnect(const std::string& host, uint16_t port);

}  // namespace ash::net
