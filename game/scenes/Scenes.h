#pragma once
// Scene builders. Each creates and wires the objects of one scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/state/MissionController.h"

// Data loaded once at start and shared by the builders.
struct GameData {
  std::vector<MissionController::MissionTAsk> catalogue;
  std::string introVideoPath;
};

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kLoadingScene = "LoadingScene";
inline constexpr const char* kMenuScene = "UiMission";

void BuildSplashScene(ash::World& w, const GameData& data);
void BuildLoadingScene(ash::World& w);
void BuildMenuScene(ash::World& w, const GameData& data);
// The resource "Environment_MAinBg": the menu's 3D backdrop.
ash::Template EnvironmentTemplate();

// Managers that every entry scene carries (the one-instance pattern keeps the first copy).
void AddSceneManagement(ash::World& w);
void AddAudioController(ash::World& w);
ash::GameObject& AddMainCamera(ash::World& w, const std::string& name = "Main Camera");
void AddSun(ash::World& w, ash::Color color, float intensity);
