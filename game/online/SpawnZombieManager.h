#pragma once
// The match scene's zombie spawner: 10 s after the seats are complete (the match start) the
// master client creates a zombie every second at a random spawn point, "LadyNormalombie" or
// "MaleNormalZombie" at random, while fewer than `maxLiveZombies` are alive in the room.
#include <vector>

#include "engine/core/world.h"
#include "services/net/client.h"

class SpawnZombieManager : public ash::Component {
 public:
  static inline ash::Ref<SpawnZombieManager> instance;
  float timer = 0;          // seconds since the last spawn (frame time)
  float spawnTime = 2;      // seconds between spawns; 1 after the first
  float minSpawnTime = 5, maxSpawnTime = 10;  // not read
  std::vector<ash::Ref<ash::GameObject>> spawnZombie;  // spawn points
  bool startSpawn = false;
  ash::Ref<ash::GameObject> lastdestination;  // where zombies go without a target
  int maxLiveZombies = 40;  // per room; the master counts the room's live zombies

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void StartspawnZombie(int obj);
  void OnPlayerEnteredRoom(const ash::net::Player& player, ash::Ref<ash::GameObject> character);
  int LiveZombies() const;

 private:
  ash::Routine StartSpawn();
};
