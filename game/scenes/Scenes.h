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
  std::vector<std::string> tutorialTexts;  // data/tutorial.json, checked at start
};

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kLoadingScene = "LoadingScene";
inline constexpr const char* kMenuScene = "UiMission";
inline constexpr const char* kTutorialScene = "ZombieBg1Tutorial";

void BuildSplashScene(ash::World& w, const GameData& data);
void BuildLoadingScene(ash::World& w);
void BuildMenuScene(ash::World& w, const GameData& data);
// "ZombieBg1".."ZombieBg5": mission m's level scene.
void BuildLevelScene(ash::World& w, int mission);
// "ZombieBg1Tutorial": the guided first level on mission 1's street.
void BuildTutorialScene(ash::World& w, const GameData& data);
// Starts mission m level l straight from the command line: the managers, the choice, the load.
void BuildLevelBootScene(ash::World& w, const GameData& data, int mission, int level);
// The managers a level reads, kept across loads (the menu scene and the level boot bring them).
void AddCampaignManagers(ash::World& w, const GameData& data);

// The resource "Environment_MAinBg": the menu's 3D backdrop.
ash::Template EnvironmentTemplate();

// Managers that every entry scene carries (the one-instance pattern keeps the first copy).
void AddSceneManagement(ash::World& w);
void AddAudioController(ash::World& w);
ash::GameObject& AddMainCamera(ash::World& w, const std::string& name = "Main Camera");
void AddSun(ash::World& w, ash::Color color, float intensity);
