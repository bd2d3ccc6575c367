// The frame profile, the heap's huge-page advice and the release of freed heap pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/world.h"

using namespace ash;

namespace {

struct SlowSystem : WorldSystem {
  void Animate(float) override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
  std::string ProfileName() const override { return "Slow"; }
};
struct PlainSystem : WorldSystem {
  explicit PlainSystem(World&) {}
};
// Input and end-of-frame work of its own in the profile (as the network session's).
struct ApartSystem : WorldSystem {
  void Input() override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
  void EndFrame() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  std::string ProfileName() const override { return "net"; }
  bool ProfiledApart() const override { return true; }
};

TEST(FrameProfile, OffByDefaultThenSectionsPerPhaseAndSystem) {
  VirtualClock clock;
  World w(clock);
  w.AddSystem<SlowSystem>();
  w.GetOrAddSystem<PlainSystem>();
  w.Frame();
  EXPECT_TRUE(w.profile.sections().empty());
  EXPECT_EQ(w.profile.frames(), 0u);

  w.profile.enabled = true;
  for (int i = 0; i < 3; ++i) w.Frame();
  EXPECT_EQ(w.profile.frames(), 3u);
  EXPECT_GE(w.profile.Seconds("Slow animate"), 0.006);
  EXPECT_LT(w.profile.Seconds("update"), 0.006);
  bool plainNamed = false;
  for (const auto& s : w.profile.sections()) plainNamed |= s.name.find("PlainSystem animate") != std::string::npos;
  EXPECT_TRUE(plainNamed) << "a system without its own label is named after its class";

  w.profile.Reset();
  EXPECT_EQ(w.profile.frames(), 0u);
  EXPECT_EQ(w.profile.Seconds("Slow animate"), 0.0);

  // A system profiled apart: its input and end-of-frame work are sections of their own, not
  // counted again in the phases around them.
  w.AddSystem<ApartSystem>();
  for (int i = 0; i < 3; ++i) w.Frame();
  EXPECT_GE(w.profile.Seconds("net input"), 0.006);
  EXPECT_GE(w.profile.Seconds("net end"), 0.003);
  EXPECT_LT(w.profile.Seconds("input"), 0.005);
  EXPECT_LT(w.profile.Seconds("end of frame"), 0.003);
}

#if defined(__linux__) && defined(__GLIBC__)
// The flags the kernel keeps for the mapping that holds `p`.
std::string VmFlagsAt(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(p);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long lo = 0, hi = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2 && line.find(' ') < line.find(':')) {
      inside = at >= lo && at < hi;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ASH_TEST_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ASH_TEST_SANITIZED_HEAP 1
#endif

// Resident bytes of this process.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * size_t(sysconf(_SC_PAGESIZE));
}

// Runs before the huge-page test below turns the scheme on for this process.
TEST(HeapRelease, FreedHolesGoBackToTheSystem) {
#ifdef ASH_TEST_SANITIZED_HEAP
  GTEST_SKIP() << "the address sanitizer's allocator replaces the C library's heap";
#endif
  if (memory::AdvisedHeapBytes() > 0) GTEST_SKIP() << "the huge-page scheme is already on in this process";
  // 32 MB in 32 KiB blocks, every other one freed: holes between live blocks, which free() alone
  // never gives back (only the heap's top is trimmed).
  constexpr size_t kBlock = 32 << 10, kCount = 1024;
  std::vector<char*> blocks(kCount);
  for (auto& b : blocks) {
    b = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(b, nullptr);
    std::memset(b, 1, kBlock);
  }
  for (size_t i = 0; i < kCount; i += 2) std::free(std::exchange(blocks[i], nullptr));
  const size_t before = ResidentBytes();
  EXPECT_TRUE(memory::ReleaseFreeHeap());
  const size_t after = ResidentBytes();
  EXPECT_LT(after + (8u << 20), before) << "resident " << before << " -> " << after << " bytes";
  for (size_t i = 1; i < kCount; i += 2) {  // the live blocks are untouched
    ASSERT_EQ(blocks[i][0], 1);
    ASSERT_EQ(blocks[i][kBlock - 1], 1);
    std::free(blocks[i]);
  }
}

TEST(HeapHugePages, GrowthIsAdvisedAndMemoryStaysUsable) {
#ifdef ASH_TEST_SANITIZED_HEAP
  GTEST_SKIP() << "the address sanitizer's allocator replaces the C library's heap";
#endif
  ASSERT_TRUE(memory::EnableHeapHugePages());
  EXPECT_TRUE(memory::EnableHeapHugePages()) << "idempotent";
  const size_t before = memory::AdvisedHeapBytes();
  EXPECT_GT(before, 0u) << "the first step is advised at once";

  // A crowd of small blocks, written and read back.
  std::vector<std::unique_ptr<int[]>> blocks;
  for (int i = 0; i < 40000; ++i) {
    blocks.emplace_back(new int[64]);
    blocks.back()[0] = i;
    blocks.back()[63] = -i;
  }
  memory::AdviseHeapGrowth();
  EXPECT_GE(memory::AdvisedHeapBytes(), before);
  for (int i = 0; i < 40000; ++i) {
    ASSERT_EQ(blocks[size_t(i)][0], i);
    ASSERT_EQ(blocks[size_t(i)][63], -i);
  }
  EXPECT_NE(VmFlagsAt(blocks.back().get()).find(" hg"), std::string::npos) << VmFlagsAt(blocks.back().get());
  EXPECT_FALSE(memory::ReleaseFreeHeap()) << "releasing would split the huge pages";
}
#endif

}  // namespace
