#pragma once
// Removes its object `waitTime` seconds of game time after it first runs.
#include "engine/core/world.h"

class DestroyObject : public ash::Component {
 public:
  float waitTime = 0;  // seconds of scaled game time

  void Start() override;
  void DestroyGameObject();

 private:
  ash::Routine DestroyAfterWait();
};
