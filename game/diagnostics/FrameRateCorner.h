#pragma once
// Where the frame-rate counters stand when the game shows them (--show-fps): stacked in the
// top-right corner, under the level HUD's pause button (which ends 75 reference pixels, at most
// about 11 % of the height, from the top), where they hide none of the HUD.
#include <algorithm>
#include <glm/glm.hpp>

#include "engine/ui/ui.h"

namespace diagnostics {

// Row 0 holds the HUDFPS window, row 1 the FpsDisplay line. Screen pixels, top-left origin.
inline ash::Rect FrameRateCorner(glm::vec2 screen, int row) {
  const float w = 90, h = std::max(18.0f, screen.y / 30);
  const float top = screen.y / 8 + float(row) * (h + 4);
  return ash::Rect{screen.x - 10 - w, top, w, h};
}

}  // namespace diagnostics
