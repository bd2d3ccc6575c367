/*
 * Keeps the game's device settings in process-wide variables: memory size comes from the OS unless
 * overridden, a quality change is clamped and passed on to RenderQuality, and the sleep timeout is
 * only stored for others to read.
 */
#include "engine/platform/device.h"

#include <unistd.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/quality.h"

namespace ash {

namespace {
int g_memoryOverride = -1;
int g_quality = 5;
int g_sleep = Device::kSystemSetting;
}  // namespace

int Device::systemMemorySize() {
  if (g_memoryOverride >= 0) return g_memoryOverride;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, since the byte count may not fit a 32-bit long: 4194304 pages of
  // 4096 bytes give 16384 MB.
  return int((long long)pages * pageSize / (1024 * 1024));
}
void Device::OverrideSystemMemory(int mb) { g_memoryOverride = mb; }

int Device::qualityLevel() { return g_quality; }
void Device::SetQualityLevel(int level, bool) {
  g_quality = std::clamp(level, 0, 5);
  RenderQuality::SetLevel(g_quality);  // shadows, post effects and texture sizes follow from the next frame
  log::info("graphics quality level {}", g_quality);
}

int Device::sleepTimeout() { return g_sleep; }
void Device::SetSleepTimeout(int value) { g_sleep = value; }

}  // namespace ash
