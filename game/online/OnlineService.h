#pragma once
// The room client of one game: made on the lobby's first connect, kept for the run. Without a
// configured server it starts the room server inside the game on loopback (local co-op needs no
// set-up); with `server` it connects there. Tests replace `factory` and `clock` with an in-memory
// network and a virtual clock.
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "server/embedded_server.h"
#include "services/net/client.h"

// The command line's online switches (defaults: the values of the game's data and scenes).
struct OnlineOptions {
  static inline bool online = false;        // --online: the autoplay bot plays an online match
  static inline int charNo = -1;            // --char 0|1; < 0: the stored choice
  static inline double roomWait = -1;       // --room-wait S; < 0: the remote/default waiting time
  static inline double matchSeconds = -1;   // --match-seconds S; < 0: the scene's match length
};

class OnlineService : public ash::WorldSystem {
 public:
  explicit OnlineService(ash::World& world) : world_(world) {}
  ~OnlineService() override;
  static OnlineService& Of(ash::World& w) { return w.GetOrAddSystem<OnlineService>(); }

  // Set before the first connect: "HOST:PORT" (empty: the embedded server).
  static inline std::string server;
  // Test seams: a transport factory and the clock the client runs on (both or neither).
  ash::net::TransportFactory factory;
  ash::Clock* clock = nullptr;

  // The client, made (and attached to the world's network session) on first use. Null when the
  // embedded server cannot start (logged).
  ash::net::NetClient* Client();
  ash::net::ConnectSettings Settings() const { return settings_; }

  // "HOST:PORT" (a leading http:// or https:// dropped; no port: the default one). False for
  // anything else (an empty host, a port that is not 1..65535).
  static bool ParseServer(const std::string& text, std::string& host, uint16_t& port);
  // Whether the configured server lies beyond this machine (not the embedded server, not a
  // loopback address or "localhost"): only then does a missing network link stop a connect.
  static bool UsesOutsideNetwork();

 private:
  ash::World& world_;
  std::unique_ptr<ash::WallClock> wallClock_;
  std::unique_ptr<ash::server::EmbeddedServer> embedded_;
  std::unique_ptr<ash::net::NetClient> client_;
  ash::net::ConnectSettings settings_;
};
