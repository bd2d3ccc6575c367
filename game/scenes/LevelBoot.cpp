/*
 * Starts one chosen level without the menu. BuildLevelBootScene creates the campaign managers, a
 * camera and a LevelBoot component, whose coroutine selects the mission and level through
 * MissionController and then loads the scene with that mission's number.
 */
#include "engine/core/log.h"
#include "game/economy/GunManager.h"
#include "game/flow/SceneManagement.h"
#include "game/scenes/Scenes.h"
#include "game/state/GameManager.h"

using namespace ash;

namespace {
// Chooses the level as the mission map would, then loads its scene through the fade.
class LevelBoot : public Component {
 public:
  int mission = 1, level = 1;
  void Start() override { StartCoroutine(Go()); }

 private:
  Routine Go() {
    co_await NextFrame{};  // the managers have started (weapon records filled)
    // A missing controller and a refused level end alike: the error is logged, the program is
    // asked to quit and no scene is loaded.
    if (!MissionController::instance || !MissionController::instance->LevelButtonClicked(mission, level)) {
      log::error("--level {}:{}: no such level in the catalogue", mission, level);
      world().quitRequested = true;
      co_return;
    }
    const std::string scene = "ZombieBg" + std::to_string(mission);
    if (SceneManagement::instance) SceneManagement::instance->LoadScene(scene);
    else world().scenes.LoadScene(scene);
  }
};
}  // namespace

void AddCampaignManagers(World& w, const GameData& data) {
  GameObject& mc = w.CreateObject("MissionController");
  mc.AddComponent<MissionController>()->allmissionObjective = data.catalogue;
  w.CreateObject("GunManager").AddComponent<GunManager>();
  AddSceneManagement(w);
  AddAudioController(w);
  w.CreateObject("GameManager").AddComponent<GameManager>();
}

void BuildLevelBootScene(World& w, const GameData& data, int mission, int level) {
  AddCampaignManagers(w, data);
  AddMainCamera(w);
  auto* boot = w.CreateObject("LevelBoot").AddComponent<LevelBoot>();
  // Set after the component is added, yet in time, because Go reads both only after its one-frame
  // wait.
  boot->mission = mission;
  boot->level = level;
}
