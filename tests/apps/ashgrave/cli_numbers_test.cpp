// The command line's numbers: what is taken and what is refused.
#include <gtest/gtest.h>

#include <cstdint>

#include "apps/ashgrave/CliNumbers.h"

namespace {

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
  for (const char* bad : {"", "-1", "+1", "18446744073709551616", "99999999999999999999", "1x", " 1", "1.0", "1e3"})
    EXPECT_FALSE(cli::ParseSeed(bad)) << bad;
}

// `ashgrave prefs set`: what the store is given, never a value it would read back differently.
TEST(CliNumbers, StoredValues) {
  EXPECT_EQ(cli::ParseStoredInt("0"), 0);
  EXPECT_EQ(cli::ParseStoredInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(cli::ParseStoredInt("2147483647"), INT32_MAX);
  for (const char* bad : {"", "-", "+1", "2147483648", "-2147483649", " 1", "1 ", "1.0", "0x10", "1e3"})
    EXPECT_FALSE(cli::ParseStoredInt(bad)) << bad;
  EXPECT_EQ(cli::ParseStoredFloat("-2.5"), -2.5f);
  EXPECT_EQ(cli::ParseStoredFloat("1e-3"), 1e-3f);
  EXPECT_EQ(cli::ParseStoredFloat("3.4e38"), 3.4e38f);
  for (const char* bad : {"", "-", "nan", "inf", "-inf", "1e39", "1e400", "+1", "--1", " 1", "1 ", "0x1p3", "1f"})
    EXPECT_FALSE(cli::ParseStoredFloat(bad)) << bad;
}

}  // namespace
