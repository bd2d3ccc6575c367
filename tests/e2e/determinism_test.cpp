// A seeded headless run plays the same game every time: the trace of the tutorial road and of a
// late level hash to pinned values. A change that alters the simulation (spawns, aim, damage,
// timings, stored progress) changes a hash and fails here until the constant is updated.
//
// Updating a pin knowingly: run this test, read the hash it prints ("got 0x..."), check that the
// change in play is the intended one (compare the two traces: --trace FILE on the command in the
// message, before and after), then paste the new value below with a line saying why.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/run_binary.h"

using namespace ash::test;

namespace {

// Pinned trace hashes (FNV-1a 64 over the normalised trace lines).
// 2026-12-24: first pinned (the trace's zombie_died.headshot reads the head below "Body").
// 2026-12-24: leaving a level shows an interstitial (a new ad_shown line); play unchanged.
constexpr uint64_t kTutorialRoadHash = 0x4a133e2cce29a6c6ull;
constexpr uint64_t kLevel5_10Hash = 0x2dfdaed5765884a8ull;

uint64_t Fnv1a(uint64_t h, const std::string& s) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The trace with what the wall clock decides taken out: the rate prompt's stored date.
uint64_t TraceHash(const std::string& path) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (nlohmann::json e : ReadTrace(path)) {
    if (e["event"] == "pref_set" && e["key"] == "sysString") e["value"] = "<date>";
    h = Fnv1a(h, e.dump() + "\n");
  }
  return h;
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016" PRIx64, v);
  return buf;
}

uint64_t SeededRunHash(const std::vector<std::string>& extra, std::string* command) {
  const std::string dir = TempDir("determinism");
  if (dir.empty()) return 0;
  const std::string trace = dir + "/trace.jsonl";
  std::vector<std::string> args{"--headless", "--autoplay", "--seed", "1", "--quit-after", "600"};
  args.insert(args.end(), extra.begin(), extra.end());
  *command = "ashgrave";
  for (const std::string& a : args) *command += " " + a;
  *command += " --data-dir <fresh dir> --trace FILE";
  args.insert(args.end(), {"--data-dir", dir, "--trace", trace});
  RunResult run = RunGame(args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(" won "), std::string::npos) << run.output;
  const uint64_t h = TraceHash(trace);
  std::filesystem::remove_all(dir);
  return h;
}

TEST(Determinism, TheSeededTutorialRoadPlaysThePinnedGame) {
  std::string command;
  const uint64_t h = SeededRunHash({}, &command);
  EXPECT_EQ(h, kTutorialRoadHash) << "got " << Hex(h) << " from: " << command
                                  << "\nsee the top of this file before updating kTutorialRoadHash";
}

TEST(Determinism, TheSeededLevelPlaysThePinnedGame) {
  std::string command;
  const uint64_t h = SeededRunHash({"--level", "5:10"}, &command);
  EXPECT_EQ(h, kLevel5_10Hash) << "got " << Hex(h) << " from: " << command
                               << "\nsee the top of this file before updating kLevel5_10Hash";
}

}  // namespace
