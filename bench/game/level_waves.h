// Set-up shared by the benches that play a level: the mixed wave of the later missions and a
// player who cannot die (so the crowd stays on them for the whole run).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/world.h"

#include "game/levelplay/Gameplay.h"
#include "game/state/MissionController.h"
#include "kits/fps/damage.h"

namespace ash::bench {

// n zombies: five kinds of walkers, a dog in eight and one `boss`.
inline std::vector<MissionController::ZombieInfo> MixedWave(int n, MissionController::ZombieType boss) {
  using MC = MissionController;
  const int dogs = n / 8, bosses = 1, kinds = 5, each = std::max(0, n - dogs - bosses) / kinds;
  return {
      {MC::MaleZombie, n - dogs - bosses - each * (kinds - 1), 100},
      {MC::LadyZombie, each, 100},
      {MC::SkeletonZombie, each, 100},
      {MC::DoctorZombie, each, 100},
      {MC::LadyZombie1, each, 100},
      {MC::DogZombie, dogs, 80},
      {boss, bosses, 2000},
  };
}

// Tops up the level's player each frame.
inline void KeepPlayerAlive() {
  if (Gameplay* gp = Gameplay::instance.get())
    if (gp->player)
      if (auto* h = gp->player->GetComponent<fps::PlayerDamageHandler>()) h->health = h->maxHealth = 1e9f;
}

// The world's frame profile as counters, ms a frame by phase and system; sections under
// `minShare` of the profiled time are left out.
inline void ProfileCounters(benchmark::State& state, const World& w, double minShare) {
  const double frames = double(std::max<uint64_t>(1, w.profile.frames()));
  double total = 0;
  for (const auto& s : w.profile.sections()) total += s.seconds;
  for (const auto& s : w.profile.sections())
    if (s.seconds > minShare * total) state.counters[s.name] = s.seconds * 1e3 / frames;
}

// With ASH_BENCH_PERF_CTL=FIFO (perf record --control=fifo:FIFO -D -1 ...), the profiler records
// only the measured frames, not the long set-up before them.
inline void ProfilerControl(const char* command) {
  const char* fifo = std::getenv("ASH_BENCH_PERF_CTL");
  if (!fifo || !*fifo) return;
  if (FILE* f = std::fopen(fifo, "w")) {
    std::fputs(command, f);
    std::fclose(f);
  }
}

}  // namespace ash::bench
