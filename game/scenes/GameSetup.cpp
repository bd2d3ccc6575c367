#include "game/scenes/GameSetup.h"

#include <filesystem>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/nav/nav_system.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "game/ads/HouseAds.h"
#include "game/autoplay/AutoplayDirector.h"
#include "game/autoplay/OnlineBot.h"
#include "game/content/Cache.h"
#include "game/content/Clips.h"
#include "game/content/ZombieKinds.h"
#include "game/diagnostics/FpsDisplay.h"
#include "game/diagnostics/HUDFPS.h"
#include "game/economy/GunScriptableTables.h"
#include "game/flow/SaveNotice.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/online/OnlineService.h"
#include "game/remoteconfig/RemoteConfigSystem.h"
#include "game/scenes/OnlineScene.h"
#include "game/scenes/Scenes.h"
#include "game/social/GameLinks.h"
#include "game/state/DataPath.h"
#include "game/state/MissionCatalogue.h"
#include "game/tutorial/TutorialTexts.h"
#include "kits/fps/sandbox.h"

using namespace ash;

bool SetupGame(AppContext& ctx, std::string& firstScene, std::string& error) {
  World& w = ctx.world;
  SetupGameMixer(AudioSystem::Of(w).mixer);
  // Clips and navigation meshes are kept between runs of this build.
  if (const std::string cache = content::BuildCacheDirectory(); !cache.empty()) {
    content::SetCacheDirectory(cache);
    w.GetOrAddSystem<NavSystem>().SetCacheDirectory(cache);
  }
  content::PrepareClips();

  auto data = std::make_shared<GameData>();
  auto catalogue = MissionCatalogue::Load(DataPath("missions.json"), error);
  if (!catalogue) return false;
  data->catalogue = std::move(*catalogue);
  data->introVideoPath = DataPath("intro.webm");
  auto tutorialTexts = TutorialTexts::Load(DataPath("tutorial.json"), error);
  if (!tutorialTexts) return false;
  data->tutorialTexts = std::move(*tutorialTexts);
  auto zombieKinds = ZombieKinds::Load(DataPath("zombies.json"), error);
  if (!zombieKinds) return false;
  ZombieKinds::Use(*zombieKinds);
  // The weapon tables are read by the weapon keeper when the menu starts; a fault stops the game
  // here, before a menu with empty tables could show.
  if (!GunScriptableTables::Load(DataPath("weapons.json"), error)) return false;
  auto links = GameLinks::Load(DataPath("links.json"), error);
  if (!links) return false;
  GameLinks::Use(*links);

  w.scenes.Register(kSplashScene, [data](World& w, Scene&) { BuildSplashScene(w, *data); });
  w.scenes.Register(kLoadingScene, [](World& w, Scene&) { BuildLoadingScene(w); });
  w.scenes.Register(kMenuScene, [data](World& w, Scene&) { BuildMenuScene(w, *data); });
  w.scenes.AddAlias("Uimission", kMenuScene);  // the online lobby's spelling
  for (int m = 1; m <= 5; ++m)
    w.scenes.Register("ZombieBg" + std::to_string(m), [m](World& w, Scene&) { BuildLevelScene(w, m); });
  w.scenes.Register(kTutorialScene, [data](World& w, Scene&) { BuildTutorialScene(w, *data); });
  w.scenes.Register(kOnlineMatchScene, [](World& w, Scene&) { BuildOnlineMatchScene(w); });
  RegisterOnlineTemplates(w);
  w.resources.Register(EnvironmentTemplate());
  ash::fps::RegisterKitSandbox(w.scenes);  // `--scene KitSandbox`: the weapons test range

  // The game never waits for another program's lock nor drops a write it cannot make now: the
  // store keeps such writes and saves them off the frame; the player is told once.
  if (ash::PrefsStore* store = ash::PlayerPrefs::bound()) store->KeepWritesThatFail();
  GameObject& notice = w.CreateObject("SaveNotice");
  notice.AddComponent<SaveNotice>();
  w.DontDestroyOnLoad(notice);

  // Ads are optional: a broken ads file is reported and the game runs without them.
  std::string adsError;
  if (!InstallHouseAds(w, DataPath("ads.json"), {!ctx.options.headless, ctx.options.headless || ctx.options.autoplay},
                       adsError))
    ash::log::error("ads off: {}", adsError);
  // The remote values, analytics and accounts: the server named on the command line, else the
  // stored setting; with none the fetch fails and the game keeps its built-in values.
  RemoteConfigOptions remote;
  remote.server = !ctx.options.server.empty() ? ctx.options.server : PlayerPrefs::GetString(kRemoteServerPref, "");
  remote.cacheDir = (std::filesystem::path(Application::persistentDataPath()) / "remote").string();
  remote.settleSeconds = ctx.options.headless ? 3.0 : 0.0;  // headless: completions at a reproducible frame
  InstallRemoteConfig(w, remote);
  if (ctx.options.showFps) {
    GameObject& fps = w.CreateObject("FrameRate");
    auto* window = fps.AddComponent<HUDFPS>();
    window->inCorner = true;  // both in one corner, clear of the HUD
    window->fontSize = 13;
    fps.AddComponent<FpsDisplay>()->inCorner = true;
    w.DontDestroyOnLoad(fps);
  }
  if (ctx.options.autoplay && OnlineOptions::online) {
    w.CreateObject("OnlineAutoplay").AddComponent<OnlineBot>();
  } else if (ctx.options.autoplay) {
    GameObject& bot = w.CreateObject("Autoplay");
    bot.AddComponent<AutoplayDirector>();
  }
  // An online run goes straight to the lobby's menu (the splash is for the campaign's road).
  firstScene = OnlineOptions::online ? kMenuScene : kSplashScene;
  if (!ctx.options.level.empty()) {
    int mission = 0, level = 0;
    char colon = 0;
    std::istringstream in(ctx.options.level);
    if (!(in >> mission >> colon >> level) || colon != ':' || !in.eof() || mission < 1 || level < 1 ||
        mission > int(data->catalogue.size()) ||
        level > int(data->catalogue[size_t(mission - 1)].levelObjectiveList.size())) {
      error = "--level wants M:L naming a level of data/missions.json, got '" + ctx.options.level + "'";
      ctx.usageError = true;
      return false;
    }
    w.scenes.Register("LevelBoot", [data, mission, level](World& w, Scene&) {
      BuildLevelBootScene(w, *data, mission, level);
    });
    firstScene = "LevelBoot";
  }
  return true;
}
