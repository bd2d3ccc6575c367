#pragma once
// The command line's numbers, parsed strictly: the whole text must be the number, in range.
// Pure functions (no logging, no exceptions); callers turn nullopt into a usage error.
#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

// The longest run `--quit-after` accepts: about 11.5 days of game time. Game time is a float, so
// beyond this its steps grow past a frame.
inline constexpr double kMaxQuitAfterSeconds = 1e6;

// A decimal number of seconds in [0, maximum] ("90", "2.5", "1e3"). Refuses signs, spaces, hex,
// "nan", "inf" and numbers too large for a double.
std::optional<double> ParseSeconds(std::string_view text, double maximum);

// A seed: decimal digits only, 0 to 18446744073709551615 (any 64-bit unsigned value). Refuses
// signs ("-1"), spaces and anything larger.
std::optional<uint64_t> ParseSeed(std::string_view text);

}  // namespace cli
