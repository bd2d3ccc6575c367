#pragma once
// The level as the zombies, the weapons and the shop see it: who the player is, where the
// zombies walk, and the one way a zombie death reaches the level. The level play manager
// (Gameplay, game/levelplay) is the implementation; `current` is the scene's one while it is
// enabled. Header only and at the bottom of game/, so every area may see the level without an
// arrow up to it.
#include "engine/core/log.h"
#include "engine/core/world.h"

class LevelReport : public ash::Component {
 public:
  static inline ash::Ref<LevelReport> current;  // empty outside a level

  // The first-person player; null until the scene sets it.
  virtual ash::GameObject* Player() const = 0;
  // The point every zombie walks to; null when the scene has none.
  virtual ash::GameObject* NavigationDestination() const = 0;
  // One call per zombie death: counts it for its kind (a ZombieType value; -1 or a value
  // without a counter is logged and counted only as a kill) and reports it (trace, boss
  // arrival, the win). `headshot` feeds the trace only; head shots are counted by AddHeadShot.
  virtual void ZombieDied(int kind, bool headshot) = 0;
  // One head shot this level.
  virtual void AddHeadShot() = 0;
  // The stored health-kit count changed (bought in the level's shop): the HUD shows it.
  virtual void ShowHealthKitCount() = 0;

  // Reports a death to the current level; without one the death is logged (`who` names the
  // zombie) and counted nowhere. The lifetime counters are not the level's: see
  // game/state/Counters.h.
  static void ReportZombieDeath(const std::string& who, int kind, bool headshot) {
    if (LevelReport* level = current.get())
      level->ZombieDied(kind, headshot);
    else
      ash::log::warn("zombie '{}' died without a level manager; its kill is not counted", who);
  }
  static ash::GameObject* CurrentPlayer() {
    LevelReport* level = current.get();
    return level ? level->Player() : nullptr;
  }
};
