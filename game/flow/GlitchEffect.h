#pragma once
// Full-screen glitch image effect on a camera: the renderer distorts the frame while enabled.
#include "engine/render/effects.h"

class GlitchEffect : public ash::ScreenGlitch {};  // intensity [0, 1], 0.6 by default
