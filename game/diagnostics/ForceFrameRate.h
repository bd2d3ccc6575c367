#pragma once
// Paces the game to `Rate` frames per second: at the end of every frame it sleeps until 10 ms
// before the frame is due, then spins on the clock for the rest. A late frame leaves the grid
// behind real time and the next frames pass without waiting until it has caught up.
#include "engine/core/world.h"

class ForceFrameRate : public ash::Component {
 public:
  float Rate = 50;              // frames per second
  float currentFrameTime = 0;   // seconds since start-up when the current frame is due to end

  void Start() override;
  ash::Routine WaitForNextFrame();
};
