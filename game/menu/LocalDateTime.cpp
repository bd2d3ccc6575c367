/*
 * Converts between the system clock, tick counts and the stored decimal text, keeping ticks within
 * 0 to kMaxTicks on both ways through the text.
 */
#include "game/menu/LocalDateTime.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>

int64_t LocalDateTime::NowTicks() {
  if (clockOverride) return clockOverride();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t sinceEpoch100ns = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(now.time_since_epoch()).count();
  // The offset moves UTC to local time: two hours ahead adds 7200 x 10,000,000 ticks.
  return kUnixEpochTicks + sinceEpoch100ns + int64_t(local.tm_gmtoff) * kTicksPerSecond;
}

std::string LocalDateTime::ToBinaryText(int64_t ticks) {
  const uint64_t clamped = uint64_t(std::clamp<int64_t>(ticks, 0, kMaxTicks));
  // The flag sets the sign bit, so the text is a negative number.
  return std::to_string(int64_t(clamped | kLocalKind));
}

std::optional<int64_t> LocalDateTime::FromBinaryText(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  const uint64_t bits = uint64_t(value);
  if ((bits & kKindMask) == kKindMask) return std::nullopt;
  // kMaxTicks fits below the two kind bits, so clearing them loses no part of a valid date.
  const int64_t ticks = int64_t(bits & ~kKindMask);
  if (ticks > kMaxTicks) return std::nullopt;
  return ticks;
}
