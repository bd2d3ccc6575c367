// Set-up shared by the benches that play a level: the mixed wave of the later missions and a
// player who cannot die (so the crowd stays on them for the whole run).
#pragma once

#include <algorithm>
#include <vector>

#include "game/levelplay/Gameplay.h"
#include "game/state/MissionController.h"
#include "kits/fps/damage.h"

namespace ash::bench {

// n zombies: five kinds of walkers, a dog in eight and one `boss`.
inline std::vector<MissionController::ZombieInfo> MixedWave(int n, MissionController::ZombieType boss) {
  using MC = MissionController;
  const int dogs = n / 8, bosses = 1, kinds = 5, each = std::max(0, n - dogs - bosses) / kinds;
  return {
      {MC::MaleZombie, n - dogs - bosses - each * (kinds - 1), 100},
      {MC::LadyZombie, each, 100},
      {MC::SkeletonZombie, each, 100},
      {MC::DoctorZombie, each, 100},
      {MC::LadyZombie1, each, 100},
      {MC::DogZombie, dogs, 80},
      {boss, bosses, 2000},
  };
}

// Tops up the level's player each frame.
inline void KeepPlayerAlive() {
  if (Gameplay* gp = Gameplay::instance.get())
    if (gp->player)
      if (auto* h = gp->player->GetComponent<fps::PlayerDamageHandler>()) h->health = h->maxHealth = 1e9f;
}

}  // namespace ash::bench
