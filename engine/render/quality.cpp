/*
 * Holds the process-wide quality level and turns a level into the renderer's budgets. Profile
 * starts from the struct's defaults, and each case overrides only what differs at that level.
 */
#include "engine/render/quality.h"

#include <algorithm>
#include <atomic>

namespace ash {

namespace {
// Relaxed order is enough: the level is a lone number and publishes no other data.
std::atomic<int> g_level{RenderQuality::kHighest};
}

int RenderQuality::level() { return g_level.load(std::memory_order_relaxed); }
void RenderQuality::SetLevel(int level) { g_level.store(std::clamp(level, kLowest, kHighest), std::memory_order_relaxed); }

QualityProfile RenderQuality::Profile(int level) {
  QualityProfile p;
  p.level = std::clamp(level, kLowest, kHighest);
  switch (p.level) {
    case 0:  // weak phones: one pass, flat surfaces, no shadows
      p.surfaceSize = 64;
      p.shadowMapSize = 0;
      p.fxaa = false;
      p.normalMaps = false;
      p.maxPointLights = 2;
      p.maxDecals = 24;
      p.cloudOctaves = 1;
      break;
    case 1:
      p.surfaceSize = 64;
      p.shadowMapSize = 0;
      p.fxaa = false;
      p.maxPointLights = 4;
      p.maxDecals = 32;
      p.cloudOctaves = 2;
      break;
    case 2:
      p.surfaceSize = 64;
      p.shadowMapSize = 512;
      p.shadowTaps = 1;
      p.shadowDistance = 30;
      p.fxaa = false;
      p.maxPointLights = 4;
      p.maxDecals = 48;
      p.cloudOctaves = 2;
      break;
    case 3:
      // Per side, so a 1280 x 720 window is drawn at 960 x 540. Scaling needs the full-screen
      // pass, which levels 0 to 2 turn off.
      p.renderScale = 0.75f;
      p.shadowTaps = 1;
      p.shadowDistance = 35;
      p.maxPointLights = 6;
      p.maxDecals = 64;
      break;
    case 4:
      p.renderScale = 0.75f;
      p.shadowTaps = 1;
      p.maxDecals = 64;
      break;
    default:  // 5: the defaults above, the 3D view at three quarters of the window per side
      p.renderScale = 0.75f;
      break;
  }
  return p;
}

}  // namespace ash
