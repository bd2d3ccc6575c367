#pragma once
// A marker on the gameplay HUD canvas; no behaviour beyond a log line when it first runs.
#include "engine/core/world.h"

class GameplayUi : public ash::Component {
 public:
  void Start() override;
};
