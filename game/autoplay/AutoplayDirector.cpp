#include "game/autoplay/AutoplayDirector.h"

#include <cstdio>

using namespace ash;

void AutoplayDirector::Awake() {
  world().DontDestroyOnLoad(gameObject());
  world().scenes.sceneLoaded.Add(this, [this](Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

void AutoplayDirector::OnDestroy() { world().scenes.sceneLoaded.Remove(this); }

void AutoplayDirector::OnSceneLoaded(Scene& scene, LoadSceneMode) {
  if (scene.name() != menuScene) return;
  StartCoroutine(FinishAtMenu(scene.name()));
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
