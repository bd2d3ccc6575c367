#pragma once
// Turns its object by `axisDummy` Euler degrees in its own frame every frame (per frame, not per
// second: it turns faster at higher frame rates).
#include "engine/core/world.h"

class RotateAtAnyAxis : public ash::Component {
 public:
  ash::Vec3 axisDummy{0.0f};  // degrees per frame

  void Update() override;
};
