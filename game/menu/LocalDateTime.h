#pragma once
// The local date and time as the rate check stores it under "sysString": the decimal text of a
// 64-bit serialised date, i.e. the count of 100-ns ticks since 0001-01-01 00:00 local time with
// the kind flag "local" (binary 10) in the top two bits. Parsing is strict: any text that is not
// exactly such a number reads as damaged (nullopt), never as a date.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class LocalDateTime {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;   // 1970-01-01 00:00
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;       // 9999-12-31 23:59:59.9999999
  static constexpr uint64_t kKindMask = 0xC000'0000'0000'0000ull;
  static constexpr uint64_t kLocalKind = 0x8000'0000'0000'0000ull;

  // Ticks of the local wall clock now (clockOverride when set: tests).
  static int64_t NowTicks();
  static inline std::function<int64_t()> clockOverride;

  // Ticks (0 .. kMaxTicks) to the stored text; out-of-range ticks are clamped.
  static std::string ToBinaryText(int64_t ticks);
  // Stored text to ticks; nullopt when the text is empty, not a whole decimal 64-bit number,
  // carries an unknown kind (binary 11) or names ticks past kMaxTicks.
  static std::optional<int64_t> FromBinaryText(const std::string& text);
};
