#pragma once
// The remote-configuration service in a game world: the client (services/remote) as a world
// system, its completions drained on the main thread once a frame (MainQueueSystem), and the
// FireBaseController object.
#include <memory>
#include <string>

#include "engine/core/main_queue.h"
#include "engine/core/world.h"
#include "services/remote/remote_client.h"

struct RemoteConfigOptions {
  std::string server;    // "HOST:PORT" (or http:// / https://); empty: no server, fetches fail
  std::string cacheDir;  // the client's files; empty: memory only
  // Headless runs on the virtual clock: each frame waits (at most this many real seconds) for the
  // requests under way, so completions arrive at a reproducible frame. 0: never wait (a window).
  double settleSeconds = 0;
};

class RemoteConfigSystem : public ash::WorldSystem {
 public:
  RemoteConfigSystem(ash::World& w, const RemoteConfigOptions& options);
  // Null when the game runs without the service.
  static RemoteConfigSystem* Of(const ash::World& w) { return w.GetSystem<RemoteConfigSystem>(); }
  ash::remote::RemoteClient& client() { return *client_; }

 private:
  std::unique_ptr<ash::remote::RemoteClient> client_;
};

// Adds the service and the FireBaseController (kept across loads) to the world.
void InstallRemoteConfig(ash::World& w, const RemoteConfigOptions& options);

// The stored server location (preference key "RemoteServer", a text "HOST:PORT"; "" none).
inline constexpr const char* kRemoteServerPref = "RemoteServer";
