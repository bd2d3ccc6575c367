#pragma once
// A headless world on the virtual clock with an in-memory preference store bound.
#include <memory>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace ash::test {

// Every game test fixture builds on this one (a rig that needs another frame step or seed says so).
struct SimWorld {
  std::unique_ptr<PrefsStore> prefs = PrefsStore::OpenInMemory();
  VirtualClock clock;
  uint64_t seed;
  std::unique_ptr<World> world;
  // `step`: seconds of game time per frame; `seed`: the world's random generator.
  explicit SimWorld(double step = 1.0 / 60.0, uint64_t worldSeed = 1)
      : clock(step), seed(worldSeed), world(std::make_unique<World>(clock, worldSeed)) {
    PlayerPrefs::Bind(prefs.get());
  }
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
    world = std::make_unique<World>(clock, seed);
  }
};

}  // namespace ash::test
