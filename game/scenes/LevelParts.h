#pragma once
// The pieces the mission scenes and the tutorial scene share (built in LevelScene.cpp): the
// level world's set-up, mission m's street, the music, the first-person player and HUD buttons.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/levelplay/BgSoundController.h"
#include "kits/fps/damage.h"
#include "kits/fps/inventory.h"
#include "kits/fps/player.h"
#include "kits/fps/weapons.h"

namespace level_parts {

constexpr int kGroundLayer = 9;

// Physics, a fresh kit clock (not paused, scale 1), zombie templates, weapon impacts and the
// managers every level scene carries (scene management, audio).
void PrepareLevelWorld(ash::World& w);
// Mission m's street: fog and sky, the sun, the walled street with its set piece (mission 1: the
// train the dead jump off), and the navigation mesh.
void BuildStreet(ash::World& w, int mission);
// The level music with its boss-music switcher.
BgSoundController& BuildMusic(ash::World& w);

struct PlayerParts {
  ash::GameObject* player = nullptr;
  ash::GameObject* weapons = nullptr;  // the first child: the weapon root
  ash::fps::Inventory* inventory = nullptr;
  ash::fps::PlayerDamageHandler* health = nullptr;  // 100 of 100
  ash::fps::WeaponHandler* handler = nullptr;       // start weapon 1
  ash::fps::PlayerEventHandler* events = nullptr;
  ash::fps::PlayerInput* input = nullptr;           // only when asked for
};
// The first-person player at the origin looking down +z: camera "FirstPersonCamera", the weapon
// root "Weapons" with the grenade in hand ("3Granade", weapon 3). Active; the caller decides.
// `withInput` adds the kit's PlayerInput (devices and HUD buttons drive the activities directly).
PlayerParts BuildPlayer(ash::World& w, const ash::fps::UnitTypePtr& grenadeUnit, bool withInput);

ash::Button& HudButton(ash::World& w, ash::GameObject& parent, const std::string& name, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, const std::string& caption, ash::Color color, int font = 24);

}  // namespace level_parts
