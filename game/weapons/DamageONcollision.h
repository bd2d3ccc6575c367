#pragma once
// The flame's damage trigger: every physics step, each layer-25 collider of an ordinary zombie
// inside the flame sets the zombie burning and deals it an explosion-type record of 3 damage.
#include "engine/core/world.h"

class DamageONcollision : public ash::Component {
 public:
  static constexpr float kFlameDamage = 3.0f;  // per collider per physics step

  void Start() override;
  void OnTriggerStay(ash::Collider& other) override;
  float damagevalue() const { return damagevalue_; }

 private:
  float damagevalue_ = kFlameDamage;  // set again when the component first runs; a report before that burns too
};
