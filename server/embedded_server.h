#pragma once
// The room server running inside another program on a thread of its own: the game's local co-op
// default (no server configured) and the tests' real server. Listens on 127.0.0.1 only.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "server/room_directory.h"
#include "server/room_server.h"

namespace ash::server {

class EmbeddedServer {
 public:
  // Starts listening on 127.0.0.1:`port` (0: a free port) with `directory` (null: an in-process
  // one). Null with `error` set when it cannot listen. `settings.address` is filled in.
  static std::unique_ptr<EmbeddedServer> Start(ServerSettings settings, std::string& error, uint16_t port = 0,
                                               std::shared_ptr<RoomDirectory> directory = nullptr);
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  uint16_t port() const { return port_; }
  // Tells every client, closes the rooms and joins the thread (within a few milliseconds).
  void Stop();

 private:
  EmbeddedServer() = default;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  uint16_t port_ = 0;
};

// Runs `server` on `transport` until `stop` reads true: steps, then sleeps until network activity
// or `idleSeconds` pass (packets wake it at once; the server sends only in answer to them, and its
// timers need 0.1 s). Used by the embedded server and the dedicated executable.
void RunServerLoop(RoomServer& server, net::Transport& transport, const std::atomic<bool>& stop,
                   double idleSeconds = 0.01);

}  // namespace ash::server
