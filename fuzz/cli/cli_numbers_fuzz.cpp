// The command line's number parsing fed arbitrary text: whatever it accepts is in range, and a
// seed it accepts is the number the digits spell.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apps/ashgrave/CliNumbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto s = cli::ParseSeconds(text, cli::kMaxQuitAfterSeconds))
    if (!std::isfinite(*s) || *s < 0 || *s > cli::kMaxQuitAfterSeconds) __builtin_trap();
  if (const auto seed = cli::ParseSeed(text)) {
    std::string digits(text);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (std::to_string(*seed) != digits) __builtin_trap();
  }
  return 0;
}
