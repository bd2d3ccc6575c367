/*
 * Clamps only y of the local Euler angles and writes x and z back as they were read.
 */
#include "game/weapons/RotationLimit.h"

// The lower bound is tested first: with bounds 90 and 30, a yaw of 50 gives 90 and a yaw of 100
// gives 30.
float RotationLimit::ClampYaw(float yaw, float lower, float upper) {
  if (yaw < lower) return lower;
  if (yaw > upper) return upper;
  return yaw;
}

void RotationLimit::Update() {
  ash::Vec3 e = transform().localEulerAngles();
  e.y = ClampYaw(e.y, maxlimit, minLimit);
  transform().SetLocalEulerAngles(e);
}
