// One headless frame of a level with N zombies pursuing and attacking the player: AI, navigation,
// physics and animation, no drawing. The wave is spawned by the level itself (one every 1.2 s), so
// set-up plays N * 1.2 s of game time first.
//
// SimTick/N measures one crowd size per run. SimTickScaling/A/B measures how the cost grows from
// A to B zombies: the levels are set up in processes of their own, then take turns playing short
// bursts of frames, so all see the same machine at the same moments (on a shared machine one long
// run after another can land in a busy and a quiet minute). It reports the median cost a frame of
// each size and their ratio.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/memory.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/prefs/prefs.h"
#include "bench/game/level_waves.h"
#include "game/autoplay/LevelBot.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/levelplay/Gameplay.h"
#include "game/scenes/Scenes.h"
#include "game/state/MissionController.h"
#include "kits/fps/damage.h"

// Under valgrind's call-graph tool (started with --instr-atstart=no) only the measured frames are
// simulated in full, so its cache simulation counts the lines a frame touches; outside valgrind
// these are no-ops.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS
#endif

using namespace ash;
using MC = MissionController;

namespace {

// Of this process, from the kernel's accounting (0 where it has none).
double ProcField(const char* file, const char* field) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
  return 0;
}
double HugePageMiB() { return ProcField("/proc/self/smaps_rollup", "AnonHugePages:"); }
double RssMiB() { return ProcField("/proc/self/status", "VmRSS:"); }

// Who a level's wave holds: n walkers of one kind, or a mixed wave of the same size (five kinds
// of walkers, dogs and a boss) against a player who fires back (the autoplay bot) and kills.
enum class Wave { Walkers, MixedAndFiring };

std::vector<MC::ZombieInfo> WaveOf(Wave wave, int n) {
  if (wave == Wave::Walkers) return {MC::ZombieInfo{MC::MaleZombie, n, 100}};
  return bench::MixedWave(n, MC::BossZombie1);
}

// Mission 1's street with one wave of n zombies, played until all of them are out and on the
// player (who cannot die).
class LevelSim {
 public:
  explicit LevelSim(int n, Wave wave = Wave::Walkers) : n_(n) {
    memory::EnableHeapHugePages();  // as the game does at start
    prefs_ = PrefsStore::OpenInMemory();
    PlayerPrefs::Bind(prefs_.get());
    world_ = std::make_unique<World>(clock_, 1);
    World& w = *world_;
    w.time.headless = true;  // as the headless game: nothing is drawn, so only what plays is measured
    w.time.drawFrame = false;
    SetupGameMixer(AudioSystem::Of(w).mixer);
    if (wave == Wave::MixedAndFiring) InputSystem::Of(w);  // the bot fires through the input path, as headless runs do
    MC::MissionTAsk mission;
    mission.missionNo = 1;
    MC::LevelObjective level;
    level.missionNo = 1;
    level.levelNo = 1;
    level.zombieinfo = WaveOf(wave, n);
    mission.levelObjectiveList.push_back(level);
    data_.catalogue.push_back(mission);
    w.scenes.Register("Boot", [this](World& w, Scene&) { AddCampaignManagers(w, data_); });
    w.scenes.Register("LoadingScene", [](World& w, Scene&) { BuildLoadingScene(w); });
    w.scenes.Register("ZombieBg1", [wave](World& w, Scene&) {
      BuildLevelScene(w, 1);
      if (wave == Wave::MixedAndFiring) w.CreateObject("LevelBot").AddComponent<LevelBot>();
    });
    w.scenes.LoadScene("Boot");
    w.ApplyPendingLoads();
    w.Frame();
    MissionController::instance->LevelButtonClicked(1, 1);
    w.scenes.LoadScene("ZombieBg1");
    w.ApplyPendingLoads();
    for (int i = 0; i < int((n * 1.2 + 8) * 60) && !w.quitRequested; ++i) Frame();
  }
  ~LevelSim() {
    world_.reset();
    PlayerPrefs::Bind(nullptr);
  }

  void Frame() {
    bench::KeepPlayerAlive();
    world_->Frame();
  }
  World& world() { return *world_; }
  int zombies() const { return Gameplay::instance ? Gameplay::instance->noOFnormalzombie : 0; }
  int kills() const { return Gameplay::instance ? Gameplay::instance->zombieno : 0; }

 private:
  int n_;
  VirtualClock clock_{1.0 / 60.0};
  std::unique_ptr<PrefsStore> prefs_;
  GameData data_;
  std::unique_ptr<World> world_;
};

void RunSimTick(benchmark::State& state, Wave wave) {
  LevelSim sim(int(state.range(0)), wave);
  const int killsBefore = sim.kills();
  World& w = sim.world();
  w.profile.Reset();
  w.profile.enabled = true;
  bench::ProfilerControl("enable\n");
  CALLGRIND_ZERO_STATS;
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) sim.Frame();
  CALLGRIND_STOP_INSTRUMENTATION;
  CALLGRIND_DUMP_STATS;
  bench::ProfilerControl("disable\n");
  w.profile.enabled = false;
  // Where the frame went, in ms a frame (sections under 2 % of the frame are left out).
  bench::ProfileCounters(state, w, 0.02);
  state.counters["huge_MiB"] = HugePageMiB();
  state.counters["rss_MiB"] = RssMiB();
  state.counters["zombies"] = double(sim.zombies());
  state.counters["sources_busy"] = double(AudioSystem::Of(w).busySourceCount());
  if (wave == Wave::MixedAndFiring) {
    state.counters["kills_setup"] = double(killsBefore);
    state.counters["kills_run"] = double(sim.kills() - killsBefore);
  }
  // With ASH_SIMTICK_CHECKSUM set, a figure of every collider's place after the run: a change that
  // only makes the frame faster leaves it as it was.
  if (std::getenv("ASH_SIMTICK_CHECKSUM")) {
    double sum = 0;
    for (auto* c : w.FindObjectsOfType<Collider>()) {
      const Vec3 p = c->transform().position();
      sum += p.x * 1.0 + p.y * 3.0 + p.z * 7.0;
    }
    std::fprintf(stderr, "checksum %s%d %.6f\n", wave == Wave::Walkers ? "" : "mixed ", int(state.range(0)), sum);
  }
}
void SimTick(benchmark::State& state) { RunSimTick(state, Wave::Walkers); }
BENCHMARK(SimTick)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(300);
// The same frame with a mixed wave and a player who fires and kills (kills_run: during the run).
void SimTickMixed(benchmark::State& state) { RunSimTick(state, Wave::MixedAndFiring); }
BENCHMARK(SimTickMixed)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(300);

// --- scaling, measured in turns ---

constexpr int kBursts = 31;
constexpr int kBurstFrames = 30;

// Moves all n bytes through a pipe end (write or read), or fails.
template <class Io, class Ptr>
bool Transfer(Io io, int fd, Ptr p, size_t n) {
  auto* c = reinterpret_cast<std::conditional_t<std::is_const_v<std::remove_pointer_t<Ptr>>, const char*, char*>>(p);
  while (n > 0) {
    const ssize_t k = io(fd, c, n);
    if (k <= 0) return false;
    c += k;
    n -= size_t(k);
  }
  return true;
}
bool WriteAll(int fd, const void* p, size_t n) { return Transfer(::write, fd, p, n); }
bool ReadAll(int fd, void* p, size_t n) { return Transfer(::read, fd, p, n); }

// A level in a child process: set up, say ready (its zombie count), then one burst per byte
// received, answering with the burst's seconds a frame; a zero byte or a closed pipe ends it.
struct Player {
  pid_t pid = -1;
  int go = -1, result = -1;

  bool Start(int n) {
    int down[2], up[2];
    if (pipe(down) != 0) return false;
    if (pipe(up) != 0) {
      close(down[0]);
      close(down[1]);
      return false;
    }
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(down[1]);
      close(up[0]);
      int code = 0;
      {
        LevelSim sim(n);
        for (int i = 0; i < 60; ++i) sim.Frame();
        const double count = sim.zombies();
        if (!WriteAll(up[1], &count, sizeof count)) code = 1;
        char cmd = 0;
        while (code == 0 && ReadAll(down[0], &cmd, 1) && cmd != 0) {
          const auto t0 = std::chrono::steady_clock::now();
          for (int i = 0; i < kBurstFrames; ++i) sim.Frame();
          const double perFrame =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kBurstFrames;
          if (!WriteAll(up[1], &perFrame, sizeof perFrame)) code = 1;
        }
      }
      _exit(code);  // no benchmark teardown in the child
    }
    close(down[0]);
    close(up[1]);
    go = down[1];
    result = up[0];
    return true;
  }
  bool Ready(double& zombies) { return ReadAll(result, &zombies, sizeof zombies); }
  bool Burst(double& perFrame) {
    const char cmd = 1;
    return WriteAll(go, &cmd, 1) && ReadAll(result, &perFrame, sizeof perFrame);
  }
  void Stop() {
    if (go >= 0) {
      const char cmd = 0;
      WriteAll(go, &cmd, 1);
      close(go);
    }
    if (result >= 0) close(result);
    if (pid > 0) waitpid(pid, nullptr, 0);
    go = result = pid = -1;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Several processes per size: on a virtual machine a process's memory can land on slower host
// pages for its whole life, which no burst order evens out; the median process of each size is
// what counts.
constexpr int kProcessesPerSize = 3;

void SimTickScaling(benchmark::State& state) {
  const int sizes[2] = {int(state.range(0)), int(state.range(1))};
  for (auto _ : state) {
    std::vector<Player> players(2 * kProcessesPerSize);
    auto stopAll = [&] {
      for (Player& p : players) p.Stop();
    };
    bool ok = true;
    for (size_t i = 0; i < players.size() && ok; ++i) ok = players[i].Start(sizes[i % 2]);
    double zombies[2] = {0, 0};
    for (size_t i = 0; i < players.size() && ok; ++i) ok = players[i].Ready(zombies[i % 2]);
    if (!ok) {
      stopAll();
      state.SkipWithError("a level process failed");
      return;
    }
    std::vector<std::vector<double>> ms(players.size());
    for (int burst = 0; burst < kBursts && ok; ++burst)
      for (size_t k = 0; k < players.size() && ok; ++k) {
        const size_t i = (k + size_t(burst)) % players.size();  // each burst starts one further on
        double perFrame = 0;
        ok = players[i].Burst(perFrame);
        ms[i].push_back(perFrame * 1e3);
      }
    stopAll();
    if (!ok) {
      state.SkipWithError("a level process stopped answering");
      return;
    }
    std::vector<double> perSize[2];
    for (size_t i = 0; i < players.size(); ++i) perSize[i % 2].push_back(Median(ms[i]));
    // The ratio is taken round by round (one burst of every process, a fraction of a second), so
    // a busy spell of the machine weighs on both sizes alike, then the median round is reported.
    std::vector<double> ratios;
    for (int burst = 0; burst < kBursts; ++burst) {
      std::vector<double> round[2];
      for (size_t i = 0; i < players.size(); ++i) round[i % 2].push_back(ms[i][size_t(burst)]);
      ratios.push_back(Median(round[1]) / Median(round[0]));
    }
    const double small = Median(perSize[0]), large = Median(perSize[1]);
    state.SetIterationTime(large / 1e3);
    state.counters["ms_small"] = small;
    state.counters["ms_large"] = large;
    state.counters["ratio"] = Median(ratios);
    state.counters["zombies_small"] = zombies[0];
    state.counters["zombies_large"] = zombies[1];
  }
}
BENCHMARK(SimTickScaling)
    ->Args({200, 400})
    ->Args({400, 800})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
