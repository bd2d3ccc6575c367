#include "game/autoplay/AutoplayDirector.h"

#include <cstdio>
#include <string>

#include "game/autoplay/BotInput.h"
#include "game/autoplay/LevelBot.h"
#include "game/autoplay/TutorialBot.h"

using namespace ash;

namespace {
constexpr const char* kTutorialScene = "ZombieBg1Tutorial";
}  // namespace

void AutoplayDirector::Awake() {
  world().DontDestroyOnLoad(gameObject());
  world().scenes.sceneLoaded.Add(this, [this](Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

void AutoplayDirector::OnSceneLoaded(Scene& scene, LoadSceneMode) {
  StopCoroutine("WalkTheMenu");
  if (scene.name() == kTutorialScene) {
    world().CreateObject("TutorialBot").AddComponent<TutorialBot>();
    tutorialPlayed_ = true;
    return;
  }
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
  StartCoroutine(WalkTheMenu(scene.name()), "WalkTheMenu");
}

void AutoplayDirector::PrintLevelResult() {
  printed_ = true;
  const LevelResult& r = LevelBot::lastResult;
  const char* tutorial = !tutorialPlayed_ ? "" : TutorialBot::finished ? "tutorial done, " : "tutorial unfinished, ";
  std::printf("autoplay: %smission %d level %d %s kills %d headshots %d seconds %.1f gold %d cash %d damage %.0f\n",
              tutorial, r.mission, r.level, r.result.c_str(), r.kills, r.headShots, double(r.seconds), r.gold, r.cash,
              double(r.damageTaken));
  std::fflush(stdout);
  world().trace.Emit("autoplay_done", {{"mission", r.mission}, {"level", r.level}, {"result", r.result},
                                       {"kills", r.kills}, {"headshots", r.headShots},
                                       {"tutorial", tutorialPlayed_ && TutorialBot::finished}});
}

void AutoplayDirector::OnDestroy() {
  world().scenes.sceneLoaded.Remove(this);
  // A run that ended inside the level (a loss) still reports its line.
  if (LevelBot::lastResult.valid && !printed_) PrintLevelResult();
}

// Presses the road's buttons in order; at each look the furthest one on screen wins, so a page
// that is already open (or a road without one of them) costs nothing.
Routine AutoplayDirector::WalkTheMenu(std::string sceneName) {
  static const char* const kRoad[] = {"FightButton", "AcceptButton", "1", "QuickPlay", "PlayButton"};
  co_await Wait{2.0f};  // let the menu settle (managers start, the fade clears)
  float idleSince = time().unscaledTime;
  for (;;) {
    const char* pressed = nullptr;
    for (const char* name : kRoad)
      if (bot::PressButton(world(), name)) {
        pressed = name;
        break;
      }
    if (pressed && std::string(pressed) == "FightButton") co_return;  // the fight leaves the menu
    if (pressed) {
      idleSince = time().unscaledTime;
      co_await WaitRealtime{1.5f};  // the page change takes 0.5 s plus its animations
      continue;
    }
    if (time().unscaledTime - idleSince > kMenuPatience) break;
    co_await WaitRealtime{0.25f};
  }
  std::printf("autoplay: booted through the splash to the menu scene '%s' (%.1f s of game time)\n",
              sceneName.c_str(), double(time().time));
  std::fflush(stdout);
  world().trace.Emit("autoplay_done", {{"scene", sceneName}});
  world().quitRequested = true;
}
