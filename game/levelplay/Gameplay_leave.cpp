// Gameplay: leaving the level (menu or replay) and the stored progress update.
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/ads/AdMob.h"
#include "game/flow/SceneManagement.h"
#include "game/levelplay/Gameplay.h"
#include "game/state/Utility.h"
#include "kits/fps/kit.h"

using ash::PlayerPrefs;
using MC = MissionController;

void Gameplay::LoadMenu() {
  if (AdMob::instance) AdMob::instance->ShowInterstitial();
  if (missionController) missionController->fromLocalMenu = true;
  ash::fps::Kit::Of(world()).SetPaused(false);
  if (completeScene) ApplyProgressUpdate();
  if (noOfHeadShot > PlayerPrefs::GetInt(Utility::NoofHeadshotIn1LevelHighest, 0))
    PlayerPrefs::SetIntLater(Utility::NoofHeadshotIn1LevelHighest, noOfHeadShot);  // a record: stored with the scene load
  LoadSceneNamed("UiMission");
}

void Gameplay::RestartMission() {
  if (AdMob::instance) AdMob::instance->ShowInterstitial();
  ash::fps::Kit::Of(world()).SetPaused(false);
  if (completeScene) ApplyProgressUpdate();
  const MC::LevelObjective* level = Objective();
  LoadSceneNamed("ZombieBg" + std::to_string(level ? level->missionNo : 0));
}

void Gameplay::LoadSceneNamed(const std::string& name) {
  world().trace.Emit("level_left", {{"to", name}});
  // Leaving during the last kill's slow motion must not carry it into the next scene: the
  // routine that would restore it dies with this scene.
  ash::fps::Kit::Of(world()).SetTimeScale(1);
  if (SceneManagement::instance) {
    SceneManagement::instance->LoadScene(name);
  } else {
    ash::log::warn("Gameplay: no SceneManagement; loading '{}' without the fade", name);
    world().scenes.LoadScene(name);
  }
}

void Gameplay::ApplyProgressUpdate() {
  const MC::LevelObjective* level = Objective();
  if (!level) return;
  const int M = level->missionNo;
  const int L = level->levelNo;
  const MC::MissionTAsk* mission = missionController->FindMission(M);
  const int N = mission ? int(mission->levelObjectiveList.size()) : 0;
  const int C = PlayerPrefs::GetInt(Utility::CurrentLevelKey(M), 0);
  if (C >= L + 1) return;  // already past this level: replaying an old level changes nothing
  // The progress is one transaction: the next mission is never unlocked without this one
  // being marked complete.
  ash::PrefsBatch progress;
  if (L < N) {
    progress.SetInt(Utility::CurrentLevelKey(M), L + 1);
  } else if (L == N) {
    missionController->allmissionObjective[size_t(M - 1)].completed = true;
    if (missionController->FindMission(M + 1)) AddUnlock(progress, M + 1);
    progress.SetInt(Utility::MissionCompletedKey(M), 1);
  }
  PlayerPrefs::Commit(progress);
}

void Gameplay::UnlockMission(int i) {
  ash::PrefsBatch unlock;
  AddUnlock(unlock, i);
  PlayerPrefs::Commit(unlock);
}

void Gameplay::AddUnlock(ash::PrefsBatch& batch, int i) {
  batch.SetInt(Utility::MissionUnlockedKey(i), 1);
  if (PlayerPrefs::GetInt(Utility::CurrentLevelKey(i), 0) == 0) batch.SetInt(Utility::CurrentLevelKey(i), 1);
}
