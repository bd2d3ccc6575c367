#include "game/online/OnlineService.h"

#include <charconv>

#include "engine/core/log.h"
#include "game/state/DataPath.h"
#include "kits/character/network.h"
#include "services/net/contract.h"
#include "services/net/enet_transport.h"

using namespace ash;

OnlineService::~OnlineService() {
  if (auto* s = character::NetworkSession::Of(world_)) s->Attach(nullptr);
  client_.reset();
  if (embedded_) embedded_->Stop();
}

net::NetClient* OnlineService::Client() {
  if (client_) return client_.get();
  net::TransportFactory f = factory;
  Clock* c = clock;
  if (!f) {
    if (!wallClock_) wallClock_ = std::make_unique<WallClock>();
    c = wallClock_.get();
    f = [](const std::string& host, uint16_t port) { return net::EnetConnect(host, port); };
    if (server.empty()) {
      server::ServerSettings ss;
      std::string error;
      auto contract = net::Contract::Load(DataPath("net-contract.json"), error);
      if (!contract) {
        log::error("online: {}", error);
        return nullptr;
      }
      ss.contract = *contract;
      embedded_ = server::EmbeddedServer::Start(ss, error);
      if (!embedded_) {
        log::error("online: the room server inside the game did not start: {}", error);
        return nullptr;
      }
      settings_.host = "127.0.0.1";
      settings_.port = embedded_->port();
    } else {
      // The same setting may name the HTTP side with its scheme; the rooms take HOST:PORT.
      std::string server = OnlineService::server;
      for (const std::string scheme : {"http://", "https://"})
        if (server.rfind(scheme, 0) == 0) server = server.substr(scheme.size());
      const auto colon = server.rfind(':');
      settings_.host = colon == std::string::npos ? server : server.substr(0, colon);
      uint16_t port = net::kDefaultPort;
      if (colon != std::string::npos) {
        const std::string p = server.substr(colon + 1);
        auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
        if (ec != std::errc() || ptr != p.data() + p.size() || port == 0) {
          log::error("online: \"{}\" is not HOST:PORT", server);
          return nullptr;
        }
      }
      settings_.port = port;
    }
  }
  client_ = std::make_unique<net::NetClient>(std::move(f), *c);
  auto* session = character::NetworkSession::Of(world_);
  if (!session) session = &world_.AddSystem<character::NetworkSession>(world_);
  session->Attach(client_.get());
  return client_.get();
}
