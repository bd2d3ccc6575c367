#pragma once
// An in-memory network for deterministic tests: one server endpoint and any number of client
// endpoints. A packet sent is in the receiver's queue at once, in order, on both channels; nothing
// is lost. Dropping a client endpoint (or Disconnect from either side) tells the other side.
#include <deque>
#include <map>
#include <memory>

#include "services/net/transport.h"

namespace ash::net {

class MemoryNetwork {
 public:
  MemoryNetwork();
  ~MemoryNetwork();
  MemoryNetwork(const MemoryNetwork&) = delete;
  MemoryNetwork& operator=(const MemoryNetwork&) = delete;

  // The server's endpoint; lives as long as the network.
  Transport& server();
  // A new client endpoint, connected: both sides see a Connected event. The client's peer id for
  // the server is 0.
  std::unique_ptr<Transport> Connect();

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<Transport> server_;
};

}  // namespace ash::net
