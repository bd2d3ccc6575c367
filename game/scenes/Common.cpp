/*
 * Sets up the objects that scenes share: the scene manager with its fade image, the audio
 * controller, a tagged camera that also listens, and a sun light. Each function creates its own
 * object in the given world and attaches the components. Only the camera function returns its
 * object, for further set-up by the caller.
 */
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "game/flow/SceneManagement.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuild.h"

using namespace ash;

void AddSceneManagement(World& w) {
  // The fade lives under the manager's own object so that it survives the loads it covers.
  GameObject& root = ui::Canvas(w, "SceneManagement", 100);
  auto* sm = root.AddComponent<SceneManagement>();
  Image& fade = ui::Panel(w, root, "Fade", ui::Place::Fill(), Color{0.02f, 0.02f, 0.03f, 1});
  // Starts hidden, since the opaque full-screen image would cover the scene.
  fade.gameObject().SetActive(false);
  sm->fadeImage = fade.self<Image>();
}

void AddAudioController(World& w) {
  GameObject& o = w.CreateObject("AUDIOCONTROLLER");
  auto* ac = o.AddComponent<AUDIOCONTROLLER>();
  ac->audioMaster = &AudioSystem::Of(w).mixer;
}

GameObject& AddMainCamera(World& w, const std::string& name) {
  GameObject& cam = w.CreateObject(name);
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  cam.AddComponent<AudioListener>();
  return cam;
}

void AddSun(World& w, Color color, float intensity) {
  GameObject& sun = w.CreateObject("Sun");
  sun.transform().SetEulerAngles(Vec3(50, -30, 0));
  auto* light = sun.AddComponent<Light>();
  light->color = color;
  light->intensity = intensity;
}
