// Gameplay: what a freshly created zombie, dog or boss gets from the level (pursuit target, the
// player, its spawn point) and which of its components start enabled.
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "game/levelplay/Gameplay.h"
#include "game/zombies/Boss2ZombieMOvement.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/PathFindDog.h"
#include "game/zombies/ZombieBossMovement.h"
#include "game/zombies/zombiepathfind.h"

using MC = MissionController;

namespace {
// A zombie with no nav agent among its components is left as it is. Every caller switches the
// agent on before the movement component.
void EnableAgent(ash::GameObject& zombie) {
  if (auto* agent = zombie.GetComponentInChildren<ash::NavMeshAgent>(true)) agent->SetEnabled(true);
}
}  // namespace

// With `walkAtOnce` false the zombie still learns its destination, but its agent and path
// component keep the state their template gave them. SpawnZombie passes false for a ground point
// whose name lacks "normal".
void Gameplay::WireGroundZombie(ash::GameObject& zombie, ash::GameObject& point, bool walkAtOnce) {
  if (auto* path = zombie.GetComponentInChildren<zombiepathfind>(true)) {
    path->destination = navigationDestination;
    if (walkAtOnce) {
      EnableAgent(zombie);
      path->SetEnabled(true);
    }
  }
  // Stands outside the path branch, so a zombie that does not walk at once gets its spawn point
  // too.
  if (auto* handler = zombie.GetComponentInChildren<DamageHandler_Zombie>(true)) handler->spawnPos = point.self();
}

// Dogs have no waiting variant, and no spawn point is handed over. Without a PathFindDog the agent
// is not touched either.
void Gameplay::WireDogZombie(ash::GameObject& zombie) {
  if (auto* dog = zombie.GetComponentInChildren<PathFindDog>(true)) {
    dog->destination = navigationDestination;
    EnableAgent(zombie);
    dog->SetEnabled(true);
  }
}

// The kind decides which movement component is looked for. A kind outside these four leaves the
// object untouched.
void Gameplay::WireBoss(ash::GameObject& boss, MC::ZombieType kind) {
  switch (kind) {
    case MC::Boss_Zombie2:
      if (auto* move = boss.GetComponentInChildren<ZombieBossMovement>(true)) {
        // Targets are written before SetEnabled, so the component already has them when it is
        // switched on.
        move->destination = navigationDestination;
        move->player = player;
        EnableAgent(boss);
        move->SetEnabled(true);
      }
      break;
    case MC::BossZommbie3:
      if (auto* move = boss.GetComponentInChildren<Boss2ZombieMOvement>(true)) {
        move->destination = navigationDestination;
        move->player = player;
        EnableAgent(boss);
        move->SetEnabled(true);
      }
      break;
    case MC::BossZombie1:
    case MC::BossZombieBoss5:  // the dog-like boss of the fifth mission runs like BossZombie1
      WireDogZombie(boss);
      break;
    default:
      break;
  }
}
