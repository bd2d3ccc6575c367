#pragma once
// Receiver for an animation event; it only writes a log line.
#include "engine/core/world.h"

class Attack : public ash::Component {
 public:
  void Awake() override;
  void AttackBullet();
};
