// Frames per second of a real level at 1280x720 in a window, at each graphics quality level (0
// fastest .. 5 best): mission `mission`'s street with its props, lamps and sky, and a wave of 50
// zombies as the game spawns them (the game's own models: five kinds of walkers, dogs and a boss,
// each with its health bar), pursuing a player who does not fire and cannot die, under the level's
// HUD. The wave is set up without drawing (the clock steps until the last zombie is out), then
// every frame is drawn: simulation, render and present, as the game's window loop does.
// Needs a display: run under tests/xvfb-exec.sh (Mesa llvmpipe). Set ASH_BENCH_SHOT=file.png to
// keep a screenshot of the last frame of each run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "bench/game/level_waves.h"
#include "engine/audio/audio.h"
#include "engine/platform/frontend.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/levelplay/Gameplay.h"
#include "game/scenes/Scenes.h"
#include "game/state/MissionController.h"
#include "kits/fps/damage.h"

using namespace ash;
using MC = MissionController;

namespace {

constexpr int kZombies = 50;
constexpr int kMission = 5;

using bench::KeepPlayerAlive;

// state.range(0): 1 plays the level, 0 leaves the window empty (the cost of showing a frame);
// state.range(1): the graphics quality level.
void BM_LevelFrame1280x720(benchmark::State& state) {
  RenderQuality::SetLevel(int(state.range(1)));
  VirtualClock clock(1.0 / 60.0);
  auto prefs = PrefsStore::OpenInMemory();
  PlayerPrefs::Bind(prefs.get());
  auto world = std::make_unique<World>(clock, 1);
  World& w = *world;
  std::string error;
  std::unique_ptr<Frontend> frontend;
  // A loaded X server now and then refuses one connection: try again before giving up.
  for (int attempt = 0; attempt < 4 && !frontend; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frontend = CreateWindowFrontend(FrontendOptions{}, w, &error);
  }
  if (!frontend) {
    state.SkipWithError(("no window (run under tests/xvfb-exec.sh): " + error).c_str());
    PlayerPrefs::Bind(nullptr);
    return;
  }
  GameData data;
  if (state.range(0)) {
    SetupGameMixer(AudioSystem::Of(w).mixer);
    MC::MissionTAsk mission;
    mission.missionNo = kMission;
    MC::LevelObjective level;
    level.missionNo = kMission;
    level.levelNo = 1;
    level.zombieinfo = bench::MixedWave(kZombies, MC::Boss_Zombie2);
    mission.levelObjectiveList.push_back(level);
    for (int m = 1; m <= kMission; ++m) {
      mission.missionNo = m;
      for (auto& l : mission.levelObjectiveList) l.missionNo = m;
      data.catalogue.push_back(mission);
    }
    const std::string scene = "ZombieBg" + std::to_string(kMission);
    w.scenes.Register("Boot", [&data](World& w, Scene&) { AddCampaignManagers(w, data); });
    w.scenes.Register("LoadingScene", [](World& w, Scene&) { BuildLoadingScene(w); });
    w.scenes.Register(scene, [](World& w, Scene&) { BuildLevelScene(w, kMission); });
    w.scenes.LoadScene("Boot");
    w.ApplyPendingLoads();
    w.Frame();
    MissionController::instance->LevelButtonClicked(kMission, 1);
    w.scenes.LoadScene(scene);
    w.ApplyPendingLoads();
    // The wave comes out one zombie every 1.2 s: step until the last is out, drawing nothing.
    for (int i = 0; i < int((kZombies * 1.2 + 2) * 60) && !w.quitRequested; ++i) {
      KeepPlayerAlive();
      w.time.drawFrame = false;
      w.Frame();
    }
    w.time.drawFrame = true;
  }
  RenderQuality::SetLevel(int(state.range(1)));  // the level applied the stored setting when it loaded
  auto frame = [&] {
    KeepPlayerAlive();
    frontend->PumpEvents();
    w.Frame();
    frontend->Present();
  };
  for (int i = 0; i < 30; ++i) frame();  // warm up: uploads, glyphs, particles at steady state
  // The work of a frame summed over every thread of the process (the software rasteriser's
  // threads included): on a shared machine it tells the work apart from the waiting.
  auto cpuSeconds = [](clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  auto processCpu = [&] { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); };
  auto mainThreadCpu = [&] { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); };
  const double cpuStart = processCpu(), mainStart = mainThreadCpu();
  w.profile.Reset();
  w.profile.enabled = true;
  bench::ProfilerControl("enable\n");
  for (auto _ : state) frame();
  bench::ProfilerControl("disable\n");
  w.profile.enabled = false;
  // The main thread's frame by phase and system, ms a frame (sections under 5 % left out): the
  // render system's share is the draw submission, which a software GL spends binning triangles.
  bench::ProfileCounters(state, w, 0.05);
  state.counters["allThreadsMs"] =
      state.iterations() ? (processCpu() - cpuStart) * 1e3 / double(state.iterations()) : 0.0;
  // The main thread's own work (submission, vertex work and binning in software GL), its waits left out.
  state.counters["mainThreadMs"] =
      state.iterations() ? (mainThreadCpu() - mainStart) * 1e3 / double(state.iterations()) : 0.0;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  const auto& st = w.GetSystem<RenderSystem>()->stats();
  state.counters["draws"] = st.drawCalls;
  state.counters["meshes"] = st.meshesDrawn;
  state.counters["coarse"] = st.coarseMeshes;
  state.counters["lit"] = st.litMeshes;
  state.counters["shadowCasters"] = st.shadowCasters;
  state.counters["triangles"] = st.triangles;
  state.counters["shadowTriangles"] = st.shadowTriangles;
  state.counters["quality"] = st.quality;
  state.counters["viewHeight"] = st.viewHeight;  // the 3D view's rows (the render scale's)
  state.counters["zombies"] = Gameplay::instance ? double(Gameplay::instance->noOFnormalzombie) : 0.0;
  if (const char* shot = std::getenv("ASH_BENCH_SHOT")) frontend->Screenshot(shot);
  world.reset();
  frontend.reset();
  PlayerPrefs::Bind(nullptr);
}
BENCHMARK(BM_LevelFrame1280x720)
    ->ArgNames({"level", "quality"})
    ->Args({1, 5})->Args({1, 4})->Args({1, 3})->Args({1, 2})->Args({1, 1})->Args({1, 0})->Args({0, 5})
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
