/*
 * Creates the game's room client on first demand and hands it to the world's network session.
 * Client picks one of three routes: an injected factory and clock, a server embedded in the game,
 * or the configured HOST:PORT. Later calls return the same client, while a failed attempt stores
 * none, so the next call tries again.
 */
#include "game/online/OnlineService.h"

#include <charconv>

#include "engine/core/log.h"
#include "game/state/DataPath.h"
#include "kits/character/network.h"
#include "services/net/contract.h"
#include "services/net/enet_transport.h"

using namespace ash;

OnlineService::~OnlineService() {
  // The session is detached before the client it points to is destroyed, and the embedded server
  // stops last, after its client is gone.
  if (auto* s = character::NetworkSession::Of(world_)) s->Attach(nullptr);
  client_.reset();
  if (embedded_) embedded_->Stop();
}

net::NetClient* OnlineService::Client() {
  if (client_) return client_.get();
  net::TransportFactory f = factory;
  Clock* c = clock;
  // With an injected factory the `server` setting is not consulted, and `clock` must be set as
  // well because it is dereferenced below.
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
      // The port is read back from the started server, so nothing here assumes a fixed one.
      settings_.port = embedded_->port();
    } else {
      uint16_t port = 0;
      if (!ParseServer(server, settings_.host, port)) {
        log::error("online: \"{}\" is not HOST:PORT", server);
        return nullptr;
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

bool OnlineService::ParseServer(const std::string& text, std::string& host, uint16_t& port) {
  // The same setting may name the HTTP side with its scheme; the rooms take HOST:PORT.
  std::string rest = text;
  for (const std::string scheme : {"http://", "https://"})
    if (rest.rfind(scheme, 0) == 0) rest = rest.substr(scheme.size());
  const auto colon = rest.rfind(':');
  host = colon == std::string::npos ? rest : rest.substr(0, colon);
  port = net::kDefaultPort;
  if (colon != std::string::npos) {
    const std::string p = rest.substr(colon + 1);
    // The whole remainder must be a number that fits 16 bits: "host:70000" overflows, "host:80a"
    // stops before the end, and "host:" has no digits, so all three are refused.
    auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    if (ec != std::errc() || ptr != p.data() + p.size() || port == 0) return false;
  }
  return !host.empty();
}

bool OnlineService::UsesOutsideNetwork() {
  if (server.empty()) return false;  // the embedded server on 127.0.0.1
  std::string host;
  uint16_t port = 0;
  if (!ParseServer(server, host, port)) return false;  // refused at connect with its own message
  return !(host == "localhost" || host.rfind("127.", 0) == 0);
}
