#pragma once
// The player's weapon templates, one per weapon kind and upgrade level, and the grenade.
//
// Each weapon template's root carries the shooter (a kit WeaponShooter, Fp_WeaponShooterExtended
// or CustomWeapoShooterForFlameThrowner) with its magazine item type, a CrosshairCustom, an
// AudioSource and weaponGetffire; a child "Model" holds the first-person model (a kit ViewModel,
// overlay meshes of metal and furniture, the inactive "MuzzleFlash" at the barrel's tip) and a child
// "MuzzlePoint" marks where projectiles from the barrel start. The flamethrower's first child is "Flames": a
// ControlParticleSystem with the emitters and the trigger child "FlameTrigger" (layer 2, so
// the kit's rays pass through it) carrying DamageONcollision. Higher levels hit harder, fire
// faster, hold more and kick less, and wear a brighter finish with more parts.
#include <vector>

#include "engine/core/world.h"
#include "kits/fps/inventory.h"

namespace weapons {

constexpr int kWeaponKinds = 5;           // MissionController::WeaponType values 0..4
constexpr int kDefaultUpgradeLevels = 5;  // entries per weapon in data/weapons.json

// What one template's shooter is set up with; exposed so tests and the HUD can read it.
struct WeaponStats {
  float damage = 0;         // per hit-scan bullet, or per blast of a rocket
  float fireRate = 0;       // shots per second of game time
  int magazine = 0;         // rounds (flamethrower: fuel units) per magazine
  float reloadSeconds = 0;  // seconds of game time
  float spread = 0;         // degrees
  float recoilUp = 0;       // degrees per shot
  float recoilSide = 0;     // degrees, largest sideways kick
  bool fullAuto = false;
};
// Kinds and levels outside the table are clamped to it (level 0 for a negative level).
WeaponStats StatsFor(int weaponType, int level);

// Flame reach of the flamethrower at a level, metres in front of the nozzle.
float FlameLength(int level);
// Blast radius of the rocket launcher's rocket at a level, metres.
float RocketBlastRadius(int level);

// Impact sounds for the kit's surface manager: "Flesh" surfaces (zombies) thud, the rest crack.
void SetupWeaponImpacts(ash::World& world);

}  // namespace weapons

// index = MissionController::WeaponType, then the upgrade level (WeaponINfo::updateVersion).
// Each call makes fresh magazine item types (names "Pistol", "Rifle", "Machinegun",
// "RocketLauncher", "Flamethrowner"; removed when depleted, so the level can switch weapons) and
// their ammunition unit types, shared by every object made from the same template.
std::vector<std::vector<ash::Template>> WeaponGameplayLists(int levels = weapons::kDefaultUpgradeLevels);
// The thrown grenade (a kit Grenade with its explosion) and the grenade the player holds (a kit
// GrenadeThrower with the hand model and GranadeShowinHand), for the player's weapon slot 3.
ash::Template GrenadeTemplate();
ash::Template GrenadeInHandTemplate(const ash::fps::UnitTypePtr& grenadeUnit);
