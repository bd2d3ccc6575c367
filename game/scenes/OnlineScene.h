#pragma once
// The online match scene "DemoRoom" (an arena with a navigation mesh, spawn points, the AI
// spawn position, the spawners), the networked templates, and the lobby's panels in the menu.
#include "engine/core/world.h"

inline constexpr const char* kOnlineMatchScene = "DemoRoom";
inline constexpr float kOnlineMatchSeconds = 180;  // the scene's match length (mAxtimer)

// The networked templates: the two player characters, the AI teammate, the two zombies.
void RegisterOnlineTemplates(ash::World& w);
void BuildOnlineMatchScene(ash::World& w);
// The lobby (`MenuManager`) with its panels, on a canvas of its own; hidden until opened.
void AddOnlineLobby(ash::World& w, ash::GameObject& menuCanvas);
