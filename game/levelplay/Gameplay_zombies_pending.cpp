// Gameplay zombie wiring for builds without the zombie components (their library not yet in the
// build): zombies keep the state their templates give them. Replaced by Gameplay_zombies.cpp.
#include "engine/core/log.h"
#include "game/levelplay/Gameplay.h"

namespace {
void WarnOnce() {
  static bool warned = false;
  if (!warned) ash::log::warn("Gameplay: built without the zombie components; spawned zombies are not wired");
  warned = true;
}
}  // namespace

void Gameplay::WireGroundZombie(ash::GameObject&, ash::GameObject&, bool) { WarnOnce(); }
void Gameplay::WireDogZombie(ash::GameObject&) { WarnOnce(); }
void Gameplay::WireBoss(ash::GameObject&, MissionController::ZombieType) { WarnOnce(); }
