// MemoryLatency/KiB: the time of one dependent load from a buffer of that size, visited in a
// random cycle (each load's address comes from the one before, as when a frame walks objects
// scattered over the heap). Where it jumps tells how much of the machine's cache a process really
// gets: a crowd whose per-frame working set passes that size pays the jump on every object it
// touches, which no change of algorithm shows.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct alignas(64) Line {
  uint32_t next;
};

void MemoryLatency(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0)) * 1024;
  const size_t n = bytes / sizeof(Line);
  // Huge pages where the kernel gives them, as the game's heap has: the figure is the cache's,
  // not the page walks'.
  constexpr size_t kHuge = size_t(2) << 20;
  const size_t mapped = (bytes + kHuge - 1) / kHuge * kHuge + kHuge;
  void* mem = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) {
    state.SkipWithError("no memory");
    return;
  }
  auto* lines = reinterpret_cast<Line*>((reinterpret_cast<uintptr_t>(mem) + kHuge - 1) & ~uintptr_t(kHuge - 1));
  madvise(lines, bytes, MADV_HUGEPAGE);
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (size_t i = 0; i < n; ++i) lines[order[i]].next = order[(i + 1) % n];
  uint32_t at = 0;
  for (size_t i = 0; i < n; ++i) at = lines[at].next;  // touch every line once before timing
  constexpr int kLoads = 1 << 20;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kLoads; ++i) at = lines[at].next;
    benchmark::DoNotOptimize(at);
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  state.counters["ns_per_load"] = ns / (double(state.iterations()) * kLoads);
  munmap(mem, mapped);
}
BENCHMARK(MemoryLatency)->RangeMultiplier(2)->Range(256, 64 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
