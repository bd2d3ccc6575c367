/*
 * Builds a world holding a player, a camera and two guns under one weapon root, then leaves a test
 * to act through the event handler and step time with Frames. Members initialise in declaration
 * order, so the clock must precede the world, and the world the kit and objects made from it.
 * Weapon numbers reported by the inventory collect in one list that tests compare.
 */
#pragma once
// A first-person player with two guns on the virtual clock, for the kit's tests.
#include "engine/physics/physics_world.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/damage.h"
#include "kits/fps/inventory.h"
#include "kits/fps/player.h"
#include "kits/fps/projectiles.h"
#include "kits/fps/weapons.h"

namespace ash::fps::test {

struct PlayerRig {
  VirtualClock clock{0.01};  // 100 frames per second keeps shot times exact
  World world{clock, 7};
  Kit& kit = Kit::Of(world);
  UnitTypePtr nineMil = std::make_shared<UnitType>(UnitType{"9mm", -1});
  ItemTypePtr pistolMag = std::make_shared<ItemType>(ItemType{"Pistol", nineMil, 6, true});
  ItemTypePtr rifleMag = std::make_shared<ItemType>(ItemType{"Rifle", nineMil, 30, false});

  GameObject& player = world.CreateObject("Player");
  GameObject& weaponRoot = world.CreateObject("Weapons", &player.transform());
  GameObject& cameraObj = world.CreateObject("Camera", &player.transform());
  PlayerEventHandler* events = nullptr;
  Inventory* inventory = nullptr;
  WeaponHandler* handler = nullptr;
  PlayerDamageHandler* health = nullptr;
  WeaponShooter* pistol = nullptr;
  WeaponShooter* rifle = nullptr;
  std::vector<int> depleted;  // weapon numbers reported dry

  PlayerRig() {
    world.GetOrAddSystem<PhysicsWorld>();
    player.layer = kIgnoreRaycastLayer;
    // A level shot leaves from 1.7 m, the height at which the hit-scan test puts its head
    // collider.
    cameraObj.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
    cameraObj.AddComponent<PlayerCamera>();
    events = player.AddComponent<PlayerEventHandler>();
    inventory = player.AddComponent<Inventory>();
    health = player.AddComponent<PlayerDamageHandler>();
    player.AddComponent<PlayerLook>();
    // Added after its weapons exist, as a scene builds it; named out of order on purpose.
    rifle = AddGun("2Rifle", rifleMag, 10);
    pistol = AddGun("1Pistol", pistolMag, 4);
    handler = player.AddComponent<WeaponHandler>();
    inventory->AddItem(pistolMag);
    inventory->AddItem(rifleMag);
    // The callback captures this, so the rig must stay at its address while the inventory can call
    // it.
    inventory->currentWeaponDepleted.Add(this, [this](int n) { depleted.push_back(n); });
  }

  // The rate is in shots per second: 4 leaves 0.25 s, or 25 frames, between shots. The reload
  // spans 100 frames.
  WeaponShooter* AddGun(const std::string& name, ItemTypePtr mag, float rate) {
    GameObject& g = world.CreateObject(name, &weaponRoot.transform());
    WeaponShooter* s = g.AddComponent<WeaponShooter>();
    s->itemType = std::move(mag);
    s->fireRate = rate;
    s->recoil = Vec2(0);
    s->reloadDuration = 1.0f;
    return s;
  }

  // Advances n hundredths of a second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
};

}  // namespace ash::fps::test
