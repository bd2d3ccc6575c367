// The first level is won by the bot through each of the player's devices in turn: mouse motion
// and keys, a game controller's stick, triggers and buttons, fingers on the look pad and the HUD.
// Each run goes through the same input path as the real device's events.
#include <gtest/gtest.h>

#include "tests/e2e/run_binary.h"

using namespace ash::test;

TEST(Devices, TheFirstLevelIsWonWithEachDevice) {
  for (const char* device : {"keyboard", "gamepad", "touch"}) {
    SCOPED_TRACE(device);
    const std::string dir = TempDir(std::string("device-") + device);
    RunResult run = RunGame({"--headless", "--autoplay", "--autoplay-device", device, "--level", "1:1", "--seed", "1",
                             "--quit-after", "120", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: mission 1 level 1 won"), std::string::npos) << run.output;
  }
  RunResult bad = RunGame({"--headless", "--autoplay", "--autoplay-device", "joystick", "--quit-after", "0.1"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("--autoplay-device wants one of"), std::string::npos) << bad.output;
}

// The controller must be able to fight the crowded levels too, not only the first one: its look
// stick turns fast enough and still aims finely (the bot deflects it as a player would).
TEST(Devices, TheGamepadWinsCrowdedLevels) {
  for (const char* level : {"3:8", "5:10"}) {
    SCOPED_TRACE(level);
    const std::string dir = TempDir(std::string("gamepad-") + level);
    RunResult run = RunGame({"--headless", "--autoplay", "--autoplay-device", "gamepad", "--level", level, "--seed", "1",
                             "--quit-after", "300", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(std::string("autoplay: mission ") + level[0] + " level " + (level + 2) + " won"),
              std::string::npos)
        << run.output;
  }
}
