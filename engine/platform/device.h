#pragma once
// Device facts and settings the game reads and makes: memory size, graphics quality level,
// screen sleep timeout. Values start from the OS where it tells them; tests may override.
#include <string>

namespace ash {

class Device {
 public:
  // Physical memory in MB (from the OS: sysconf); a test may set an override.
  static int systemMemorySize();
  static void OverrideSystemMemory(int mb);  // < 0 clears the override

  // Quality table index: 0 fastest .. 5 best. The renderer reads it.
  static int qualityLevel();
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

  // Screen sleep timeout; kNeverSleep keeps the screen awake while the game runs.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
};

}  // namespace ash
