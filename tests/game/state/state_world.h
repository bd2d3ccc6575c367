#pragma once
// A headless world on the virtual clock with an in-memory preference store bound, plus a
// small catalogue builder for the mission tests.
#include <memory>

#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "game/state/MissionController.h"
#include "tests/game/sim_world.h"

namespace state_test {

struct StateWorld : ash::test::SimWorld {
  StateWorld() { ash::Device::OverrideSystemMemory(4096); }
  ~StateWorld() { ash::Device::OverrideSystemMemory(-1); }
  MissionController& AddController(const std::string& name = "MissionController") {
    return *w().CreateObject(name).AddComponent<MissionController>();
  }
};

// `missions` missions of `levels` levels; level n of mission m holds m zombies of kind
// (m + n) % 3 and pays 100 * m + n gold.
inline std::vector<MissionController::MissionTAsk> SmallCatalogue(int missions, int levels) {
  std::vector<MissionController::MissionTAsk> out;
  for (int m = 1; m <= missions; ++m) {
    MissionController::MissionTAsk task;
    task.missionNo = m;
    for (int n = 1; n <= levels; ++n) {
      MissionController::LevelObjective l;
      l.missionNo = m;
      l.levelNo = n;
      l.zombieinfo = {{MissionController::ZombieType((m + n) % 3), m, 100}};
      l.earnedGold = 100 * m + n;
      l.earnedCash = 10 * m + n;
      task.levelObjectiveList.push_back(l);
    }
    out.push_back(task);
  }
  return out;
}

}  // namespace state_test
