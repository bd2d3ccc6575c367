#pragma once
// Two button components that reload the first mission's scene directly: no fade, no loading scene.
#include "engine/core/log.h"
#include "engine/core/world.h"

class RestartScene : public ash::Component {
 public:
  void Start() override { ash::log::info("RestartScene ready"); }
  void RestartThisScene() { world().scenes.LoadScene("ZombieBg1", ash::LoadSceneMode::Single); }
};

class restartscene : public ash::Component {
 public:
  void ReloadScene() { world().scenes.LoadScene("ZombieBg1", ash::LoadSceneMode::Single); }
};
