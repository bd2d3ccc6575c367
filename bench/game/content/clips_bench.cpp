// Start-up cost of the procedural sounds and music (target: under 0.5 s for all of them).
#include <benchmark/benchmark.h>

#include "game/content/Clips.h"

namespace {

void BM_GenerateAllClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ash::content::GenerateAllClips());
}
BENCHMARK(BM_GenerateAllClips)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GenerateLongestPiece(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ash::content::GenerateClip("music_menu"));
}
BENCHMARK(BM_GenerateLongestPiece)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
