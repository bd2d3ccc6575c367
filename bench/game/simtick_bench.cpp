// One headless frame of a level with N zombies pursuing and attacking the player: AI, navigation,
// physics and animation, no drawing. The wave is spawned by the level itself (one every 1.2 s), so
// set-up plays N * 1.2 s of game time first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/memory.h"
#include "engine/prefs/prefs.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/levelplay/Gameplay.h"
#include "game/scenes/Scenes.h"
#include "game/state/MissionController.h"
#include "kits/fps/damage.h"

using namespace ash;
using MC = MissionController;

// Of this process, from the kernel's accounting (0 where it has none).
static double ProcField(const char* file, const char* field) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
  return 0;
}
static double HugePageMiB() { return ProcField("/proc/self/smaps_rollup", "AnonHugePages:"); }
static double RssMiB() { return ProcField("/proc/self/status", "VmRSS:"); }

static void SimTick(benchmark::State& state) {
  const int n = int(state.range(0));
  memory::EnableHeapHugePages();  // as the game does at start
  auto prefs = PrefsStore::OpenInMemory();
  PlayerPrefs::Bind(prefs.get());
  {
    VirtualClock clock(1.0 / 60.0);
    World w(clock, 1);
    SetupGameMixer(AudioSystem::Of(w).mixer);
    GameData data;
    MC::MissionTAsk mission;
    mission.missionNo = 1;
    MC::LevelObjective level;
    level.missionNo = 1;
    level.levelNo = 1;
    level.zombieinfo.push_back(MC::ZombieInfo{MC::MaleZombie, n, 100});
    mission.levelObjectiveList.push_back(level);
    data.catalogue.push_back(mission);
    w.scenes.Register("Boot", [&data](World& w, Scene&) { AddCampaignManagers(w, data); });
    w.scenes.Register("LoadingScene", [](World& w, Scene&) { BuildLoadingScene(w); });
    w.scenes.Register("ZombieBg1", [](World& w, Scene&) { BuildLevelScene(w, 1); });
    w.scenes.LoadScene("Boot");
    w.ApplyPendingLoads();
    w.Frame();
    MissionController::instance->LevelButtonClicked(1, 1);
    w.scenes.LoadScene("ZombieBg1");
    w.ApplyPendingLoads();
    // The player must outlive the measurement.
    auto keepAlive = [&] {
      if (Gameplay* gp = Gameplay::instance.get())
        if (gp->player)
          if (auto* h = gp->player->GetComponent<fps::PlayerDamageHandler>()) h->health = h->maxHealth = 1e9f;
    };
    for (int i = 0; i < int((n * 1.2 + 8) * 60) && !w.quitRequested; ++i) {
      keepAlive();
      w.Frame();
    }
    w.profile.Reset();
    w.profile.enabled = true;
    for (auto _ : state) {
      keepAlive();
      w.Frame();
    }
    w.profile.enabled = false;
    // Where the frame went, in ms a frame (sections under 2 % of the frame are left out).
    const double frames = double(std::max<uint64_t>(1, w.profile.frames()));
    double total = 0;
    for (const auto& s : w.profile.sections()) total += s.seconds;
    for (const auto& s : w.profile.sections())
      if (s.seconds > 0.02 * total) state.counters[s.name] = s.seconds * 1e3 / frames;
    state.counters["huge_MiB"] = HugePageMiB();
    state.counters["rss_MiB"] = RssMiB();
    state.counters["zombies"] = double(Gameplay::instance ? Gameplay::instance->noOFnormalzombie : 0);
  }
  PlayerPrefs::Bind(nullptr);
}
BENCHMARK(SimTick)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(300);
