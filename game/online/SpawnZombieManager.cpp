/*
 * Makes zombies on a timer once the match's start delay has run out. Either a spawn event or a
 * player entry that brings the room to three starts the delay, which ends by setting startSpawn.
 * Every client runs the timer in Update, but only the master creates objects, and it does so for
 * the whole room.
 */
#include "game/online/SpawnZombieManager.h"

#include "game/online/MenuManager.h"
#include "game/online/ZombieHealthNew.h"
#include "kits/character/events.h"
#include "kits/character/network.h"

using namespace ash;

void SpawnZombieManager::Awake() {
  instance = self<SpawnZombieManager>();
  character::RegisterEvent<net::Player, Ref<GameObject>>(
      world(), character::kOnPlayerEnteredRoom, this,
      [this](net::Player p, Ref<GameObject> c) { OnPlayerEnteredRoom(p, c); });
  character::RegisterEvent<int>(world(), character::kSpawnAi, this, [this](int n) { StartspawnZombie(n); });
}

void SpawnZombieManager::OnDisable() { character::UnregisterAll(world(), this); }

void SpawnZombieManager::OnDestroy() {
  character::UnregisterAll(world(), this);
  // Cleared only if it still points here, so a newer spawner's registration survives.
  if (instance.get() == this) instance = nullptr;
}

void SpawnZombieManager::StartspawnZombie(int) { StartCoroutine(StartSpawn()); }

void SpawnZombieManager::OnPlayerEnteredRoom(const net::Player&, Ref<GameObject>) {
  auto* s = character::NetworkSession::Of(world());
  // If both triggers fire, the second delay merely sets the same flag again.
  if (s && s->client() && s->client()->PlayerCount() == 3) StartCoroutine(StartSpawn());
}

Routine SpawnZombieManager::StartSpawn() {
  co_await Wait{10};
  startSpawn = true;
}

int SpawnZombieManager::LiveZombies() const {
  int n = 0;
  for (ZombieHealthNew* z : world().FindObjectsOfType<ZombieHealthNew>())
    n += z->IsAlive();
  return n;
}

void SpawnZombieManager::Update() {
  // The timer also runs before startSpawn is set, so with the default 2 s interval the first
  // zombie is due as soon as the 10 s delay ends.
  if (timer >= spawnTime && startSpawn) {
    std::vector<GameObject*> points;
    for (auto& r : spawnZombie)
      if (r) points.push_back(r.get());
    const int index = points.empty() ? -1 : random().Range(0, int(points.size()));
    auto* s = character::NetworkSession::Of(world());
    // After the match a new zombie would only remove itself on its first frame: none is made.
    MenuManager* m = MenuManager::instance.get();
    const bool over = m && m->scorePanel && m->scorePanel->activeInHierarchy();
    if (index >= 0 && s && s->IsMasterClient() && !over && LiveZombies() < maxLiveZombies) {
      const bool lady = random().Range(0, 2) == 1;
      s->InstantiateRoomObject(lady ? "LadyNormalombie" : "MaleNormalZombie",
                               points[size_t(index)]->transform().position(), Quat(1, 0, 0, 0));
    }
    // The interval restarts even when nothing was made, so a full room is counted again after a
    // second rather than every frame.
    spawnTime = 1;
    timer = 0;
  } else {
    timer += time().deltaTime;
  }
}
