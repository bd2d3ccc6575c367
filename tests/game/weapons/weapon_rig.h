#pragma once
// A headless world with physics, the kit, a first-person camera and an in-memory preference
// store, for the weapon tests.
#include <memory>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "kits/fps/inventory.h"
#include "kits/fps/kit.h"
#include "kits/fps/player.h"
#include "kits/fps/weapons.h"
#include "tests/game/sim_world.h"

namespace weapons::test {

struct WeaponRig : ash::test::SimWorld {
  WeaponRig() : SimWorld(0.01, 3) { SetUpPlayer(); }  // 100 frames per second
  ash::PhysicsWorld& physics = w().GetOrAddSystem<ash::PhysicsWorld>();
  ash::fps::Kit& kit = ash::fps::Kit::Of(w());

  // The player: event handler, inventory, weapon root (first child) and camera at eye height.
  ash::GameObject& player = w().CreateObject("Player");
  ash::GameObject& weaponRoot = w().CreateObject("Weapons", &player.transform());
  ash::GameObject& cameraObj = w().CreateObject("Camera", &player.transform());
  ash::fps::PlayerEventHandler* events = player.AddComponent<ash::fps::PlayerEventHandler>();
  ash::fps::Inventory* inventory = player.AddComponent<ash::fps::Inventory>();

  void SetUpPlayer() {
    player.layer = ash::fps::kIgnoreRaycastLayer;
    cameraObj.transform().SetLocalPosition(ash::Vec3(0, 1.7f, 0));
    cameraObj.AddComponent<ash::fps::PlayerCamera>();
  }

  // A static box on `layer` centred at `at`.
  ash::GameObject& Box(const std::string& name, const ash::Vec3& at, const ash::Vec3& size, int layer = 0,
                       ash::Transform* parent = nullptr) {
    ash::GameObject& g = w().CreateObject(name, parent);
    g.layer = layer;
    g.transform().SetPosition(at);
    g.AddComponent<ash::BoxCollider>()->size = size;
    physics.SyncTransforms();
    return g;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) w().Frame();
  }
  // Frames until `pred` holds; the game time then, or -1 after `seconds`.
  template <class Pred>
  float TimeWhen(Pred pred, float seconds) {
    const float end = w().time.time + seconds;
    while (w().time.time < end) {
      w().Frame();
      if (pred()) return w().time.time;
    }
    return -1;
  }
};

}  // namespace weapons::test
