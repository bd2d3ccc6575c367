#pragma once
// The mission scenes' first-person player and HUD (built in LevelHudBuild.cpp).
#include "engine/core/world.h"
#include "game/levelplay/Gameplay.h"
#include "kits/fps/inventory.h"

namespace level_hud {

// The player (inactive: the level set-up starts it) and the HUD canvas "HUD" (inactive until the
// level starts), wired to `gp`: health bar, weapon slots, health kit, kill counters, boss bar,
// fire / reload / zoom, pause menu, the shop popups and page, the result and loss screens, and
// the LevelHud that keeps them informed.
//
// Layout on the 1280x720 reference canvas, kept clear of the first-person weapon's area
// (LevelHud::kWeaponArea): the top band (health, kill counters, boss bar, pause) is 96 reference
// pixels high; the slots and the health kit sit along the bottom-left; fire, the ammunition,
// reload and zoom stand in a column on the right edge.
void BuildPlayerAndHud(ash::World& w, Gameplay& gp, const ash::fps::UnitTypePtr& grenadeUnit);

}  // namespace level_hud
