#pragma once
// Registers every scene, template and resource of the game and names the first scene.
#include <string>

#include "engine/app/app.h"

bool SetupGame(ash::AppContext& ctx, std::string& firstScene, std::string& error);
