#pragma once
// A headless world on the virtual clock with an in-memory preference store bound.
#include <memory>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace ash::test {

struct SimWorld {
  std::unique_ptr<PrefsStore> prefs = PrefsStore::OpenInMemory();
  VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<World> world = std::make_unique<World>(clock);
  SimWorld() { PlayerPrefs::Bind(prefs.get()); }
  ~SimWorld() {
    world.reset();
    PlayerPrefs::Bind(nullptr);
  }
  World& w() { return *world; }
  // Frames until `pred` holds or `seconds` of game time pass; returns whether it held.
  template <class Pred>
  bool RunUntil(Pred pred, double seconds) {
    const double end = double(world->time.time) + seconds;
    while (double(world->time.time) < end) {
      if (pred()) return true;
      world->Frame();
    }
    return pred();
  }
  void Run(double seconds) { world->RunFor(seconds); }
  // Restarts the game on the same store: a new world, as after quitting and launching again.
  void Relaunch() {
    world.reset();
    world = std::make_unique<World>(clock);
  }
};

}  // namespace ash::test
