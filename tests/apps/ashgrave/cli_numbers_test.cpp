// The command line's numbers: what is taken and what is refused.
#include <gtest/gtest.h>

#include "apps/ashgrave/CliNumbers.h"

namespace {

// Each text is paired with the wanted result, where an empty optional means refused. The limit
// itself is accepted: 1000000 passes and 1000001 does not. "-0" is refused although it equals
// zero, so a sign alone is enough to fail.
TEST(CliNumbers, Seconds) {
  const struct {
    const char* text;
    std::optional<double> want;
  } cases[] = {
      {"0", 0.0},       {"90", 90.0},      {"2.5", 2.5},     {"1e3", 1000.0},     {"1000000", 1e6},
      {"", {}},         {"-1", {}},        {"+1", {}},       {"nan", {}},         {"inf", {}},
      {"1e400", {}},    {"1000001", {}},   {" 1", {}},       {"1 ", {}},          {"0x10", {}},
      {"1.5s", {}},     {"1e", {}},        {".", {}},        {"-0", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::ParseSeconds(c.text, cli::kMaxQuitAfterSeconds), c.want) << c.text;
}

TEST(CliNumbers, Seeds) {
  EXPECT_EQ(cli::ParseSeed("0"), 0u);
  EXPECT_EQ(cli::ParseSeed("1"), 1u);
  EXPECT_EQ(cli::ParseSeed("18446744073709551615"), UINT64_MAX);
  // 18446744073709551616 is one past the largest 64-bit value and must be refused, not wrapped
  // round to 0.
  for (const char* bad : {"", "-1", "+1", "18446744073709551616", "99999999999999999999", "1x", " 1", "1.0", "1e3"})
    EXPECT_FALSE(cli::ParseSeed(bad)) << bad;
}

}  // namespace
