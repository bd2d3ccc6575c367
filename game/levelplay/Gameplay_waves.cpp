// Gameplay: the wave routine, spawning by kind, kill counting, boss arrival, slow motion, the
// win and the loss screen.
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/levelplay/Gameplay.h"
#include "game/levelplay/LevelHud.h"
#include "game/state/Counters.h"
#include "game/state/Utility.h"
#include "kits/fps/kit.h"

using ash::PlayerPrefs;
using MC = MissionController;

namespace {
bool IsBoss(MC::ZombieType k) {
  return k == MC::Boss_Zombie2 || k == MC::BossZommbie3 || k == MC::BossZombieBoss5 || k == MC::BossZombie1;
}

template <class T>
T* At(const std::vector<ash::Ref<T>>& list, int index) {
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}
}  // namespace

void Gameplay::InstaniateZomies() { StartCoroutine(InstaniateZomiescoroutine(), "InstaniateZomiescoroutine"); }

void Gameplay::TakeCounterValue() {
  const MC::LevelObjective* level = Objective();
  if (!level) return;
  // A kind listed twice (six, later three more) is one target of nine: its "to kill" text shows
  // the kind's total, not the last entry's count.
  std::vector<int> perKind(zombieNoList.size(), 0);
  for (const MC::ZombieInfo& info : level->zombieinfo) {
    counter += info.noOfZombie;
    if (ash::GameObject* icon = At(zombieIMage, info.zombieType)) icon->SetActive(true);
    if (ash::Text* t = At(zombieNoList, info.zombieType)) {
      perKind[size_t(info.zombieType)] += info.noOfZombie;
      t->text = std::to_string(perKind[size_t(info.zombieType)]);
    }
  }
}

ash::Routine Gameplay::InstaniateZomiescoroutine() {
  TakeCounterValue();
  const MC::LevelObjective* level = Objective();
  if (!level) co_return;
  // A level made of its boss alone has one kill remaining before anything dies: bring the boss
  // in now, or nothing would ever appear and the level could not be won.
  if (counter == 1 && zombieno == 0) {
    bool onlyBoss = true;
    for (const MC::ZombieInfo& info : level->zombieinfo)
      if (info.noOfZombie > 0 && !IsBoss(info.zombieType)) onlyBoss = false;
    if (onlyBoss) BossArrival();
  }
  // The objective is a copy held by the controller; copy it again so that a new choice made
  // while this routine waits cannot change the list under it.
  const std::vector<MC::ZombieInfo> entries = level->zombieinfo;
  for (const MC::ZombieInfo& info : entries)
    for (int i = 0; i < info.noOfZombie; ++i) {
      co_await ash::Wait{kSpawnInterval};
      SpawnZombie(info.zombieType);
    }
}

ash::GameObject* Gameplay::CreateZombie(MC::ZombieType kind, const ash::GameObject& point, const ash::Quat& rotation) {
  const int k = int(kind);
  if (k < 0 || size_t(k) >= zombiemodels.size() || !zombiemodels[size_t(k)]) {
    ash::log::error("Gameplay: no zombie template for kind {} ({}); this zombie is not created",
                    MC::ZombieTypeName(k), k);
    return nullptr;
  }
  return world().Instantiate(zombiemodels[size_t(k)], point.transform().position(), rotation);
}

void Gameplay::SpawnZombie(MC::ZombieType kind) {
  const int groundIndex = random().Range(0, int(spawnpoint.size()));
  ash::GameObject* point = nullptr;
  ash::GameObject* zombie = nullptr;
  switch (kind) {
    case MC::MaleZombie:
    case MC::LadyZombie:
    case MC::SkeletonZombie: {
      point = At(spawnpoint, groundIndex);
      if (!point) break;
      zombie = CreateZombie(kind, *point, point->transform().rotation());
      if (zombie) WireGroundZombie(*zombie, *point, point->name.find("normal") != std::string::npos);
      break;
    }
    case MC::LadyZombie1: {
      point = At(spawnpointForStair, random().Range(0, int(spawnpointForStair.size())));
      if (!point) break;
      zombie = CreateZombie(kind, *point, point->transform().rotation());
      if (zombie) WireGroundZombie(*zombie, *point, true);
      break;
    }
    case MC::DoctorZombie: {
      const int roofIndex = random().Range(0, int(spawnpointForRoof.size()));
      point = At(spawnpointForRoof, roofIndex);
      if (!point) break;
      zombie = CreateZombie(kind, *point, point->transform().rotation());
      if (!zombie) break;
      if (roofIndex == 1) zombie->transform().SetLocalScale(ash::Vec3(-0.5f, 0.5f, 0.5f));
      WireGroundZombie(*zombie, *point, true);
      break;
    }
    case MC::DogZombie: {
      point = At(spawnpointForDog, random().Range(0, int(spawnpointForDog.size())));
      if (!point) break;
      zombie = CreateZombie(kind, *point, point->transform().rotation());
      if (zombie) WireDogZombie(*zombie);
      break;
    }
    default:
      return;  // bosses come with BossArrival
  }
  if (!point) {
    ash::log::error("Gameplay: no spawn point for kind {}; this zombie is not created", MC::ZombieTypeName(kind));
    return;
  }
  if (!zombie) return;
  ++noOFnormalzombie;
  lastSpawned = zombie->self();
  if (LevelHud* hud = levelHud.get()) hud->TrackEnemy(*zombie, kind, false);
  world().trace.Emit("zombie_spawned", {{"kind", MC::ZombieTypeName(kind)}, {"point", point->name}});
}

// --- kills and the win ---

void Gameplay::CountZombieDeath(int kind, bool headshot) {
  if (kind >= 0 && size_t(kind) < zombienoList.size()) {
    ++zombienoList[size_t(kind)];
    if (ash::Text* t = At(zombieNOlistDead, kind)) t->text = std::to_string(zombienoList[size_t(kind)]);
  } else {
    ash::log::warn("Gameplay: a zombie of kind {} died; no per-kind counter for it", kind);
  }
  TrySceneChange(kind, headshot);
}

void Gameplay::TrySceneChange(int kind, bool headshot) {
  nlohmann::json fields = {{"headshot", headshot}};
  fields["kind"] = kind >= 0 ? nlohmann::json(std::string(MC::ZombieTypeName(kind))) : nlohmann::json(nullptr);
  world().trace.Emit("zombie_died", fields);
  StartCoroutine(SceneChangecoRoutine());
}

ash::Routine Gameplay::SceneChangecoRoutine() {
  const int myKill = ++zombieno;
  // The guided tutorial has no kill target and ends through its own final panel: its kills are
  // counted but never win a level (nor pay one).
  if (guidedTutorial) co_return;
  if (zombieno == counter - 1) {
    StartCoroutine(zombietimescale());
    BossArrival();
  }
  co_await ash::Wait{kWinDelay};
  // Only the run of the last kill declares the win, so it always comes 6 s after that kill (an
  // earlier run ending while the last kill is fresh would cut the wait short).
  if (zombieno < counter || myKill < counter || completeScene || playerDead) co_return;

  completeScene = true;
  if (wintext) wintext->SetActive(true);
  if (player) player->SetActive(false);
  const MC::LevelObjective* level = Objective();
  const int gold = level ? level->earnedGold : 0;
  const int cash = level ? level->earnedCash : 0;
  if (goldText) goldText->text = std::to_string(gold);
  if (cashText) cashText->text = std::to_string(cash);
  // The payout in one transaction, each balance held at counters::kCounterMax.
  ash::PrefsBatch payout;
  payout.SetInt(Utility::GOLD, counters::StoredPlus(Utility::GOLD, gold));
  payout.SetInt(Utility::CASH, counters::StoredPlus(Utility::CASH, cash));
  PlayerPrefs::Commit(payout);
  world().trace.Emit("level_won", {{"mission", level ? level->missionNo : 0},
                                   {"level", level ? level->levelNo : 0},
                                   {"gold", gold},
                                   {"cash", cash}});
  co_await ash::Wait{kAfterWinDelay};
}

void Gameplay::BossArrival() {
  if (bgSoundController) bgSoundController->changeBossArrivedSound();
  world().trace.Emit("boss_arrived");
  const MC::LevelObjective* level = Objective();
  if (!level) return;
  const std::vector<MC::ZombieInfo> entries = level->zombieinfo;
  for (const MC::ZombieInfo& info : entries) {
    if (!IsBoss(info.zombieType)) continue;
    if (!bossSpawnPoint) {
      ash::log::error("Gameplay: no boss spawn point; the boss {} is not created", MC::ZombieTypeName(info.zombieType));
      return;
    }
    ash::GameObject* boss = CreateZombie(info.zombieType, *bossSpawnPoint, ash::Quat(1, 0, 0, 0));
    if (boss) {
      WireBoss(*boss, info.zombieType);
      lastSpawned = boss->self();
      if (LevelHud* hud = levelHud.get()) hud->TrackEnemy(*boss, info.zombieType, true);
      world().trace.Emit("zombie_spawned",
                         {{"kind", MC::ZombieTypeName(info.zombieType)}, {"point", bossSpawnPoint->name}});
    }
    if (info.zombieType == MC::Boss_Zombie2) return;  // examines no further entries
  }
}

ash::Routine Gameplay::zombietimescale() {
  auto& kit = ash::fps::Kit::Of(world());
  if (kit.timeScale() != 1.0f) co_return;
  kit.FadeTimeScaleStep(kSlowMotionScale, 1.0f);
  co_await ash::Wait{kSlowMotionSeconds};
  kit.SetTimeScale(1.0f);
}

void Gameplay::PlayerDied() {
  if (completeScene || playerDead) return;
  playerDead = true;
  if (looseText) looseText->SetActive(true);
  for (const auto* popup : {&granadePopup, &medikitPopup, &pauseMenu, &shopPage})
    if (*popup) (*popup)->SetActive(false);
  ash::fps::Kit::Of(world()).SetPaused(true);
  const MC::LevelObjective* level = Objective();
  world().trace.Emit("level_lost", {{"mission", level ? level->missionNo : 0}, {"level", level ? level->levelNo : 0}});
}
