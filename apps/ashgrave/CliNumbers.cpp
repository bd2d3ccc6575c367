/*
 * Turns command-line text into seconds or a seed in the same steps: limit the characters, run
 * std::from_chars, then demand that it succeeded and used up the whole text.
 */
#include "apps/ashgrave/CliNumbers.h"

#include <charconv>
#include <cmath>

namespace cli {

namespace {

// Checks characters, not their order: "1-2" passes here and fails later, while the letters of
// "nan" and "inf" stop here.
bool OnlyDecimalNumberCharacters(std::string_view text) {
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<double> ParseSeconds(std::string_view text, double maximum) {
  if (text.empty() || !OnlyDecimalNumberCharacters(text) || text.front() == '+' || text.front() == '-')
    return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // "1e999" sets ec as out of range; "2.5.1" stops at the second dot, short of the end.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0 || value > maximum) return std::nullopt;
  return value;
}

std::optional<uint64_t> ParseSeed(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace cli
