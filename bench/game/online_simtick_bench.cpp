// The online match frame beside the single-player frame, both with N zombies, in one process.
//
// SimTickOnline/N: a match of one local player and two AI teammates on the in-memory room server
// (this client is the master: it spawns the zombies, drives their navigation and streams them),
// N networked zombies hunting the three characters, against mission 1's street with N zombies on
// the player. Both worlds are set up first, then take turns playing bursts of frames, so both see
// the machine at the same moments; the ratio (online / single player) is taken burst pair by burst
// pair and its median reported. Only the client's frames are timed: the room server's step runs
// between them, as another process would. Characters cannot die in either world, so the crowd
// stays on them.
//
// Counters: ms_level, ms_online (median ms a frame), ratio, the zombies of each world, and the
// online frame's profile in ms a frame ("network input": receive, decode, apply; "network end":
// the streams sent).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/level_waves.h"
#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/levelplay/Gameplay.h"
#include "game/online/MenuManager.h"
#include "game/online/OnlineService.h"
#include "game/online/SpawnZombieManager.h"
#include "game/online/ZombieHealthNew.h"
#include "game/scenes/OnlineScene.h"
#include "game/scenes/Scenes.h"
#include "game/state/DataPath.h"
#include "game/state/MissionController.h"
#include "kits/character/health.h"
#include "kits/character/network.h"
#include "kits/fps/damage.h"
#include "server/room_directory.h"
#include "server/room_server.h"
#include "services/net/contract.h"
#include "services/net/memory_transport.h"

using namespace ash;
using MC = MissionController;

namespace {

constexpr double kFrame = 1.0 / 60;

// Mission 1's street with n walkers on the player (who cannot die), as SimTick/N plays it.
class StreetLevel {
 public:
  explicit StreetLevel(int n) {
    world_ = std::make_unique<World>(clock_, 1);
    World& w = *world_;
    SetupGameMixer(AudioSystem::Of(w).mixer);
    MC::MissionTAsk mission;
    mission.missionNo = 1;
    MC::LevelObjective level;
    level.missionNo = 1;
    level.levelNo = 1;
    level.zombieinfo = {MC::ZombieInfo{MC::MaleZombie, n, 100}};
    mission.levelObjectiveList.push_back(level);
    data_.catalogue.push_back(mission);
    w.scenes.Register("Boot", [this](World& w, Scene&) { AddCampaignManagers(w, data_); });
    w.scenes.Register("LoadingScene", [](World& w, Scene&) { BuildLoadingScene(w); });
    w.scenes.Register("ZombieBg1", [](World& w, Scene&) { BuildLevelScene(w, 1); });
    w.scenes.LoadScene("Boot");
    w.ApplyPendingLoads();
    w.Frame();
    MissionController::instance->LevelButtonClicked(1, 1);
    w.scenes.LoadScene("ZombieBg1");
    w.ApplyPendingLoads();
    for (int i = 0; i < int((n * 1.2 + 8) * 60) && !w.quitRequested; ++i) Frame();
  }
  void Frame() {
    bench::KeepPlayerAlive();
    world_->Frame();
  }
  World& world() { return *world_; }
  int zombies() const { return Gameplay::instance ? Gameplay::instance->noOFnormalzombie : 0; }

 private:
  VirtualClock clock_{kFrame};
  GameData data_;
  std::unique_ptr<World> world_;
};

// "DemoRoom" with this client alone in a room of three: two AI teammates fill the seats, the match
// runs (long enough never to end here) and the master keeps n zombies alive.
class OnlineMatch {
 public:
  explicit OnlineMatch(int n) {
    std::string error;
    auto contract = net::Contract::Load(DataPath("net-contract.json"), error);
    server::ServerSettings settings;
    if (contract) settings.contract = *contract;
    settings.seed = 7;
    server_ = std::make_unique<server::RoomServer>(net_.server(), netClock_, directory_, settings);
    OnlineOptions::roomWait = 10;  // the seats are filled at once, the match starts 10 s later
    OnlineOptions::matchSeconds = 1e7;
    world_ = std::make_unique<World>(clock_, 7);
    World& w = *world_;
    SetupGameMixer(AudioSystem::Of(w).mixer);
    OnlineService::Of(w).factory = [this](const std::string&, uint16_t) { return net_.Connect(); };
    OnlineService::Of(w).clock = &netClock_;
    RegisterOnlineTemplates(w);
    w.scenes.Register(kOnlineMatchScene, [](World& w, Scene&) { BuildOnlineMatchScene(w); });
    w.scenes.Register("Lobby", [](World& w, Scene&) {
      auto* m = w.CreateObject("MenuManager").AddComponent<MenuManager>();
      m->m_MaxPlayerCount = 3;
    });
    w.scenes.LoadScene("Lobby");
    w.ApplyPendingLoads();
    Frame();
    if (MenuManager::instance) MenuManager::instance->Connect();
    // The match starts about 12 s in; then one zombie a second up to the cap.
    const int cap = SpawnZombieManager::instance ? SpawnZombieManager::instance->maxLiveZombies : n;
    for (int i = 0; i < int((n + 30) * 60) && !(playing() && zombies() >= std::min(n, cap)); ++i) Frame();
    if (SpawnZombieManager::instance) SpawnZombieManager::instance->maxLiveZombies = n;
    for (int i = 0; i < int((n + 10) * 60) && zombies() < n; ++i) Frame();
    for (auto* v : character::NetworkSession::Of(w)->Views())
      if (auto* h = v->gameObject().GetComponent<character::CharacterHealth>(); h && !dynamic_cast<ZombieHealthNew*>(h))
        characters_.push_back(h->self<character::CharacterHealth>());
  }
  ~OnlineMatch() {
    world_.reset();
    OnlineOptions::roomWait = OnlineOptions::matchSeconds = -1;
  }
  // One client frame; the server's step before it is not part of it.
  void StepServer() {
    netClock_.Advance(kFrame);
    server_->Step();
  }
  void Frame() {
    StepServer();
    world_->Frame();
  }
  void KeepCharactersAlive() {
    for (auto& h : characters_)
      if (h) h->health.value = h->health.maxValue;
  }
  World& world() { return *world_; }
  bool playing() const { return MenuManager::instance && MenuManager::instance->inSideGame; }
  int zombies() const { return SpawnZombieManager::instance ? SpawnZombieManager::instance->LiveZombies() : 0; }
  int characters() const { return int(characters_.size()); }

 private:
  VirtualClock clock_{kFrame};
  VirtualClock netClock_{kFrame};
  net::MemoryNetwork net_;
  server::LocalDirectory directory_{7};
  std::unique_ptr<server::RoomServer> server_;
  std::unique_ptr<World> world_;
  std::vector<Ref<character::CharacterHealth>> characters_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kRounds = 31;
constexpr int kBurstFrames = 30;

void SimTickOnline(benchmark::State& state) {
  const int n = int(state.range(0));
  auto prefs = PrefsStore::OpenInMemory();
  PlayerPrefs::Bind(prefs.get());
  {
    // The level first: it owns the campaign's one-instance managers; the match uses none of them.
    StreetLevel level(n);
    OnlineMatch match(n);
    if (!match.playing() || match.characters() != 3) {
      state.SkipWithError("the match did not start with three characters");
      PlayerPrefs::Bind(nullptr);
      return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
      level.world().profile.Reset();
      match.world().profile.Reset();
      level.world().profile.enabled = match.world().profile.enabled = true;
      std::vector<double> msLevel, msOnline, ratios;
      for (int round = 0; round < kRounds; ++round) {
        double levelSeconds = 0, onlineSeconds = 0;
        // Alternate which goes first, so neither always follows the other's cache footprint.
        for (int turn = 0; turn < 2; ++turn) {
          const bool online = (turn == 0) == (round % 2 == 0);
          for (int f = 0; f < kBurstFrames; ++f) {
            if (online) {
              match.StepServer();
              match.KeepCharactersAlive();
              const auto t0 = Clock::now();
              match.world().Frame();
              onlineSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            } else {
              const auto t0 = Clock::now();
              level.Frame();
              levelSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            }
          }
        }
        msLevel.push_back(levelSeconds * 1e3 / kBurstFrames);
        msOnline.push_back(onlineSeconds * 1e3 / kBurstFrames);
        ratios.push_back(onlineSeconds / std::max(levelSeconds, 1e-12));
      }
      level.world().profile.enabled = match.world().profile.enabled = false;
      state.SetIterationTime(Median(msOnline) / 1e3);
      state.counters["ms_level"] = Median(msLevel);
      state.counters["ms_online"] = Median(msOnline);
      state.counters["ratio"] = Median(ratios);
      state.counters["zombies_level"] = double(level.zombies());
      state.counters["zombies_online"] = double(match.zombies());
      state.counters["characters"] = double(match.characters());
      // Where the online frame went (sections over 2 % of it), ms a frame.
      const FrameProfile& p = match.world().profile;
      const double frames = double(std::max<uint64_t>(1, p.frames()));
      double total = 0;
      for (const auto& s : p.sections()) total += s.seconds;
      for (const auto& s : p.sections())
        if (s.seconds > 0.02 * total || s.name == "network input" || s.name == "network end")
          state.counters["online " + s.name] = s.seconds * 1e3 / frames;
    }
  }
  PlayerPrefs::Bind(nullptr);
}
BENCHMARK(SimTickOnline)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
