#pragma once
// Drag-to-look for a camera or a model: while the primary pointer is held, the look axes turn
// the object (pitch from "Mouse Y", yaw from "Mouse X"), and any roll is flattened away.
#include "engine/core/world.h"

class TouchCam : public ash::Component {
 public:
  float speed = 3.5f;  // degrees per unit of axis
  float X = 0;         // last pitch, degrees
  float Y = 0;         // last yaw, degrees

  void Update() override;
  // One drag step with the two axis values of this frame.
  void ApplyDrag(float mouseX, float mouseY);
};
