#pragma once
// Full-screen glitch image effect on a camera: the renderer distorts the frame while enabled.
#include "engine/core/world.h"

class GlitchEffect : public ash::Component {
 public:
  float intensity = 0.6f;  // [0, 1]
};
