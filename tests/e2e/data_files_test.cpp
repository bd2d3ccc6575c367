// The real binary with a damaged copy of its data files: every file the game needs stops it at
// start with the file, the JSON path and the value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/run_binary.h"

using namespace ash::test;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DataFilesAtStart, AnyBrokenFileStopsTheGameWithItsPathAndValue) {
  const char* source = std::getenv("ASH_SOURCE_DIR");
  ASSERT_TRUE(source) << "ctest sets ASH_SOURCE_DIR";
  const fs::path shipped = fs::path(source) / "data";
  for (const char* broken : {"missions.json", "weapons.json", "tutorial.json", "links.json", "zombies.json"}) {
    SCOPED_TRACE(broken);
    const fs::path data = TempDir("data");
    for (const auto& entry : fs::directory_iterator(shipped)) {
      std::string text = ReadFile(entry.path());
      if (entry.path().filename() == broken) text.replace(text.find('{'), 1, R"({"x": 1e309, )");
      std::ofstream(data / entry.path().filename(), std::ios::binary) << text;
    }
    const RunResult run = RunGame({"--headless", "--quit-after", "5", "--data-dir", TempDir("store")},
                                  {.unset = {}, .set = {{"ASH_DATA_DIR", data.string()}}, .timeoutSeconds = 60});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find((data / broken).string() + ": x: number out of range, got 1e309"), std::string::npos)
        << run.output;
  }
}

}  // namespace
