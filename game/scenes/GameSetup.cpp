#include "game/scenes/GameSetup.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "game/autoplay/AutoplayDirector.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/scenes/Scenes.h"
#include "game/state/DataPath.h"
#include "game/state/MissionCatalogue.h"
#include "kits/fps/sandbox.h"

using namespace ash;

bool SetupGame(AppContext& ctx, std::string& firstScene, std::string& error) {
  World& w = ctx.world;
  SetupGameMixer(AudioSystem::Of(w).mixer);

  auto data = std::make_shared<GameData>();
  auto catalogue = MissionCatalogue::Load(DataPath("missions.json"), error);
  if (!catalogue) return false;
  data->catalogue = std::move(*catalogue);
  data->introVideoPath = DataPath("intro.webm");

  w.scenes.Register(kSplashScene, [data](World& w, Scene&) { BuildSplashScene(w, *data); });
  w.scenes.Register(kLoadingScene, [](World& w, Scene&) { BuildLoadingScene(w); });
  w.scenes.Register(kMenuScene, [data](World& w, Scene&) { BuildMenuScene(w, *data); });
  w.scenes.AddAlias("Uimission", kMenuScene);  // the online lobby's spelling
  w.resources.Register(EnvironmentTemplate());
  ash::fps::RegisterKitSandbox(w.scenes);  // `--scene KitSandbox`: the weapons test range

  if (ctx.options.autoplay) {
    GameObject& bot = w.CreateObject("Autoplay");
    bot.AddComponent<AutoplayDirector>();
  }
  firstScene = kSplashScene;
  return true;
}
