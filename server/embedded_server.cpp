/*
 * Runs a room server on a thread of its own, reachable over loopback: Start opens the port and
 * hands the loop what it needs, and Stop raises a flag and waits for the loop to shut the server
 * down.
 */
#include "server/embedded_server.h"

#include "services/net/enet_transport.h"

namespace ash::server {

void RunServerLoop(RoomServer& server, net::Transport& transport, const std::atomic<bool>& stop, double idleSeconds) {
  while (!stop.load(std::memory_order_relaxed)) {
    server.Step();
    transport.Wait(idleSeconds);
  }
  server.Shutdown();
}

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(ServerSettings settings, std::string& error, uint16_t port,
                                                      std::shared_ptr<RoomDirectory> directory) {
  std::shared_ptr<net::EnetServerTransport> transport = net::EnetServerTransport::Listen("127.0.0.1", port, 4095, error);
  if (!transport) return nullptr;
  std::unique_ptr<EmbeddedServer> es(new EmbeddedServer());
  es->port_ = transport->port();
  settings.address = {"127.0.0.1", es->port_};
  if (!directory) directory = std::make_shared<LocalDirectory>(settings.seed);
  // The thread shares ownership of the transport and directory but reaches the flag by raw
  // pointer, so the object must outlive it; the destructor joins for that reason.
  es->thread_ = std::thread([stop = &es->stop_, transport, directory, settings = std::move(settings)]() mutable {
    WallClock clock;
    RoomServer server(*transport, clock, *directory, std::move(settings));
    RunServerLoop(server, *transport, *stop);
  });
  return es;
}

EmbeddedServer::~EmbeddedServer() { Stop(); }

void EmbeddedServer::Stop() {
  stop_ = true;
  // The check lets the destructor call Stop again after an explicit call.
  if (thread_.joinable()) thread_.join();
}

}  // namespace ash::server
