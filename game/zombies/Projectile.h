#pragma once
// An enemy projectile (the boss's fireball): flies in an arc to where the player stood when it
// was launched and hurts him on arrival (4 damage, kill-zone type), then removes itself. It
// burns: a flickering orange point light travels with it (added when enabled, if it has none).
#include "engine/core/world.h"

class Projectile : public ash::Component {
 public:
  ash::Ref<ash::GameObject> targetPostransform;  // the player
  ash::Vec3 targetPos{0.0f};                     // the player's position when enabled

  // Authored but not used by the flight.
  float speed = 10;
  float arcHeight = 1;
  ash::Ref<ash::GameObject> point;
  ash::Ref<ash::GameObject> ballRigidbody;
  ash::Vec3 startPos{0.0f};

  static constexpr float kArcRise = 2.0f;      // metres the path's midpoint is raised
  static constexpr float kHitDamage = 4.0f;

  void OnEnable() override;
  void AddFireLight();
  void MoveTowardsDestination();
  void Arrived();
};
