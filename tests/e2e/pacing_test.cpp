// A window on real time plays the same game as a headless run: the game steps by whole frames of
// the virtual clock whatever the machine's frame rate (under xvfb-run in CI).
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/run_binary.h"

using namespace ash::test;

namespace {

std::string ResultLine(const std::string& output) {
  const size_t at = output.find("autoplay: ");
  if (at == std::string::npos) return "";
  return output.substr(at, output.find('\n', at) - at);
}

TEST(ScreensPacing, AWindowOnRealTimePlaysTheHeadlessGame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run variant of this test opens one)";
  const std::vector<std::string> level = {"--autoplay", "--level", "1:1", "--seed", "3"};
  auto run = [&](std::vector<std::string> mode) {
    mode.insert(mode.end(), level.begin(), level.end());
    mode.insert(mode.end(), {"--data-dir", TempDir("pacing")});
    return RunGame(mode, {.unset = {}, .set = {}, .timeoutSeconds = 120});
  };
  const RunResult headless = run({"--headless"});
  const RunResult window = run({});
  ASSERT_EQ(headless.exitCode, 0) << headless.output;
  ASSERT_EQ(window.exitCode, 0) << window.output;
  EXPECT_NE(ResultLine(headless.output).find(" won "), std::string::npos) << headless.output;
  EXPECT_EQ(ResultLine(window.output), ResultLine(headless.output)) << window.output;
}

}  // namespace
