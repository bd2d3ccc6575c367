#pragma once
// A headless level for zombie tests: in-memory store, a local kit player, the real level manager
// with one "killed" text per kind, a navigation destination, and the zombie templates.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/levelplay/Gameplay.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/content/ZombieTemplates.h"
#include "kits/fps/damage.h"
#include "tests/game/sim_world.h"

namespace zombie_test {

struct ZombieWorld : ash::test::SimWorld {
  ash::GameObject* player = nullptr;
  ash::fps::PlayerDamageHandler* playerHealth = nullptr;
  Gameplay* gp = nullptr;
  ash::GameObject* destination = nullptr;
  std::vector<ash::Text*> dead;

  ZombieWorld() {
    player = &w().CreateObject("Player");
    player->transform().SetLocalPosition(ash::Vec3(0, 0, -50));
    playerHealth = player->AddComponent<ash::fps::PlayerDamageHandler>();
    destination = &w().CreateObject("Destination");
    ash::GameObject& manager = w().CreateObject("Gameplay");
    ash::GameObject& hud = w().CreateObject("Hud");
    for (int i = 0; i < MissionController::kZombieTypeCount; ++i)
      dead.push_back(w().CreateObject("Dead" + std::to_string(i), &hud.transform()).AddComponent<ash::Text>());
    gp = manager.AddComponent<Gameplay>();
    gp->player = player->self();
    gp->navigationDestination = destination->self();
    for (ash::Text* t : dead) gp->zombieNOlistDead.push_back(t->self<ash::Text>());
    RegisterZombieTemplates(w());
    w().Frame();  // the manager's set-up
  }

  // A zombie of `kind` from its template at `pos`, spawned at a point named `spawnName`.
  ash::GameObject& Spawn(int kind, const std::string& spawnName = "", ash::Vec3 pos = ash::Vec3(0)) {
    ash::GameObject* z = w().InstantiateByName(ZombieTemplateName(kind), pos);
    EXPECT_NE(z, nullptr) << kind;
    if (!spawnName.empty()) {
      ash::GameObject& point = w().CreateObject(spawnName);
      if (auto* h = z->GetComponent<DamageHandler_Zombie>()) h->spawnPos = point.self();
    }
    return *z;
  }
  ash::GameObject* Part(ash::GameObject& z, const std::string& path) {
    ash::Transform* t = z.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
};

}  // namespace zombie_test
