#include "game/remoteconfig/RemoteConfigSystem.h"

#include "game/remoteconfig/FireBaseController.h"

RemoteConfigSystem::RemoteConfigSystem(ash::World& w, const RemoteConfigOptions& options) {
  ash::MainQueueSystem& main = w.GetOrAddSystem<ash::MainQueueSystem>();
  ash::remote::ClientSettings s;
  s.server = options.server;
  s.cacheDir = options.cacheDir;
  client_ = std::make_unique<ash::remote::RemoteClient>(std::move(s), main.queue());
  // Before each drain: settle (headless), then send the events that are due. The system lives as
  // long as the world, which runs these steps.
  ash::remote::RemoteClient* c = client_.get();
  const double settle = options.settleSeconds;
  main.AddStep([c, settle] {
    if (settle > 0) c->Settle(settle);
    c->Tick();
  });
}

void InstallRemoteConfig(ash::World& w, const RemoteConfigOptions& options) {
  w.AddSystem<RemoteConfigSystem>(w, options);
  ash::GameObject& manager = w.CreateObject("FireBaseController");
  manager.AddComponent<FireBaseController>();  // claims the instance and survives scene loads
}
