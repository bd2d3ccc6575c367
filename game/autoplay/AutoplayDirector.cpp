#include "game/autoplay/AutoplayDirector.h"

#include <cstdio>

#include "game/autoplay/LevelBot.h"

using namespace ash;

void AutoplayDirector::Awake() {
  world().DontDestroyOnLoad(gameObject());
  world().scenes.sceneLoaded.Add(this, [this](Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}


void AutoplayDirector::OnSceneLoaded(Scene& scene, LoadSceneMode) {
  if (scene.name().rfind("ZombieBg", 0) == 0) {
    world().CreateObject("LevelBot").AddComponent<LevelBot>();
    return;
  }
  if (scene.name() != menuScene) return;
  if (LevelBot::lastResult.valid) {
    PrintLevelResult();
    world().quitRequested = true;
    return;
  }
  StartCoroutine(FinishAtMenu(scene.name()));
}

void AutoplayDirector::PrintLevelResult() {
  printed_ = true;
  const LevelResult& r = LevelBot::lastResult;
  std::printf("autoplay: mission %d level %d %s kills %d headshots %d seconds %.1f gold %d cash %d damage %.0f\n",
              r.mission, r.level, r.result.c_str(), r.kills, r.headShots, double(r.seconds), r.gold, r.cash,
              double(r.damageTaken));
  std::fflush(stdout);
  world().trace.Emit("autoplay_done", {{"mission", r.mission}, {"level", r.level}, {"result", r.result},
                                       {"kills", r.kills}, {"headshots", r.headShots}});
}

void AutoplayDirector::OnDestroy() {
  world().scenes.sceneLoaded.Remove(this);
  // A run that ended inside the level (a loss) still reports its line.
  if (LevelBot::lastResult.valid && !printed_) PrintLevelResult();
}

Routine AutoplayDirector::FinishAtMenu(std::string sceneName) {
  // Let the menu settle (managers start, the fade clears) before ending the run.
  co_await Wait{2.0f};
  std::printf("autoplay: booted through the splash to the menu scene '%s' (%.1f s of game time)\n",
              sceneName.c_str(), double(time().time));
  std::fflush(stdout);
  world().trace.Emit("autoplay_done", {{"scene", sceneName}});
  world().quitRequested = true;
}
