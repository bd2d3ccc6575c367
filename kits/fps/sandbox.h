#pragma once
// "KitSandbox": a proving ground for the first-person kit (not a level of the game). A player with
// a pistol, a machine gun and grenades on a floor, facing a row of targets that come back after
// they are destroyed.
#include "engine/core/world.h"

namespace ash::fps {

void BuildKitSandbox(World& world, Scene& scene);
void RegisterKitSandbox(SceneManager& scenes);

}  // namespace ash::fps
