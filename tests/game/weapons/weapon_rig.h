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

namespace weapons::test {

struct WeaponRig {
  std::unique_ptr<ash::PrefsStore> prefs = ash::PrefsStore::OpenInMemory();
  ash::VirtualClock clock{0.01};  // 100 frames per second
  ash::World world{clock, 3};
  ash::PhysicsWorld& physics = world.GetOrAddSystem<ash::PhysicsWorld>();
  ash::fps::Kit& kit = ash::fps::Kit::Of(world);

  // The player: event handler, inventory, weapon root (first child) and camera at eye height.
  ash::GameObject& player = world.CreateObject("Player");
  ash::GameObject& weaponRoot = world.CreateObject("Weapons", &player.transform());
  ash::GameObject& cameraObj = world.CreateObject("Camera", &player.transform());
  ash::fps::PlayerEventHandler* events = player.AddComponent<ash::fps::PlayerEventHandler>();
  ash::fps::Inventory* inventory = player.AddComponent<ash::fps::Inventory>();

  WeaponRig() {
    ash::PlayerPrefs::Bind(prefs.get());
    player.layer = ash::fps::kIgnoreRaycastLayer;
    cameraObj.transform().SetLocalPosition(ash::Vec3(0, 1.7f, 0));
    cameraObj.AddComponent<ash::fps::PlayerCamera>();
  }
  ~WeaponRig() { ash::PlayerPrefs::Bind(nullptr); }

  // A static box on `layer` centred at `at`.
  ash::GameObject& Box(const std::string& name, const ash::Vec3& at, const ash::Vec3& size, int layer = 0,
                       ash::Transform* parent = nullptr) {
    ash::GameObject& g = world.CreateObject(name, parent);
    g.layer = layer;
    g.transform().SetPosition(at);
    g.AddComponent<ash::BoxCollider>()->size = size;
    physics.SyncTransforms();
    return g;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
  // Frames until `pred` holds; the game time then, or -1 after `seconds`.
  template <class Pred>
  float TimeWhen(Pred pred, float seconds) {
    const float end = world.time.time + seconds;
    while (world.time.time < end) {
      world.Frame();
      if (pred()) return world.time.time;
    }
    return -1;
  }
};

}  // namespace weapons::test
