#pragma once
// Clamps the local yaw every frame: below `maxlimit` becomes `maxlimit`, otherwise above
// `minLimit` becomes `minLimit`. The yaw is read as the engine reports it (0..360 degrees).
// With maxlimit <= minLimit the yaw stays between the two; otherwise it snaps to one of them.
#include "engine/core/world.h"

class RotationLimit : public ash::Component {
 public:
  float maxlimit = 0;  // first (lower) bound, degrees
  float minLimit = 0;  // second (upper) bound, degrees

  void Update() override;
  // The clamp applied to one yaw value.
  static float ClampYaw(float yaw, float lower, float upper);
};
