/*
 * Changes scenes behind a fade image: StartLoadScene shows it, loads LoadingScene, waits and loads
 * the target. The sceneLoaded event then leads through OnOpenScene to LoadedScene, which hides the
 * image after a second.
 */
#include "game/flow/SceneManagement.h"

#include "engine/core/log.h"

using namespace ash;

void SceneManagement::Awake() {
  if (!ClaimSingleInstance(*this, instance)) return;  // a copy subscribes to nothing
  world().scenes.sceneLoaded.Add(this, [this](Scene& s, LoadSceneMode m) { OnOpenScene(s, m); });
  subscribed_ = true;
}

void SceneManagement::OnDisable() {
  if (subscribed_) world().scenes.sceneLoaded.Remove(this);
  // Cleared so that a repeated disable doesn't unsubscribe twice.
  subscribed_ = false;
}

void SceneManagement::LoadScene(const std::string& sceneName) {
  StartCoroutine(StartLoadScene(sceneName));
}

void SceneManagement::ShowFade(bool on) {
  if (fadeImage) fadeImage->gameObject().SetActive(on);
}

// The name is taken by value because the coroutine reads it after a wait, when a caller's string
// may be gone.
Routine SceneManagement::StartLoadScene(std::string sceneName) {
  Scene* active = world().scenes.GetActiveScene();
  lastState = active ? active->name() : "";
  ShowFade(true);
  world().scenes.LoadScene("LoadingScene", LoadSceneMode::Single);
  co_await Wait{0.5f};
  world().scenes.LoadScene(sceneName, LoadSceneMode::Single);
}

void SceneManagement::OnOpenScene(Scene& scene, LoadSceneMode mode) {
  if (mode != LoadSceneMode::Single) return;  // additive loads leave the fade alone
  StartCoroutine(LoadedScene(scene.handle()));
}

Routine SceneManagement::LoadedScene(int sceneHandle) {
  Scene* active = world().scenes.GetActiveScene();
  // A scene that is not the active one doesn't lift the fade.
  if (!active || active->handle() != sceneHandle) co_return;
  co_await Wait{1.0f};
  ShowFade(false);
}
