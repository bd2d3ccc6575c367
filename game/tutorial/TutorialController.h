#pragma once
// The guided first level: a step machine on one counter, `tutorialCounter` (-1 .. 9). Each
// handler waits for one player action or game event, checks the counter, advances it, shows the
// next instruction and reveals / highlights the next HUD button. Zombies placed in the scene are
// frozen (agent and pursuit off, animation speed 0) and released at fixed points. The final
// continue stores that the tutorial is complete and loads the first mission's scene.
//
// Counter: -1 intro panel, look frozen; 0 waiting for a drag; 1 crosshair on zombie 1; 2 first
// hit (game paused until attack); 3 reload; 4 zombie 2 lands and is aimed at; 5 zoom; 6 zombie 2
// hit, then the grenade-lesson zombies land; 7 weapon selection; 8 third hit on the lesson
// zombies; 9 final panel (directly, or after a health kit), waiting for continue.
//
// Facets: TutorialController.cpp (lifecycle, subscriptions, hint, helpers),
// TutorialController_steps.cpp (the step handlers and the timed routines).
//
// Every counter change is traced as `tutorial_step` {counter}.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/player.h"

class DamageHandler_Zombie;

class Gameplay;

class TutorialController : public ash::Component {
 public:
  static inline ash::Ref<TutorialController> instance;  // set when enabled

  static constexpr int kZombieLayer = 25;             // the zombies' hit colliders
  static constexpr float kLookSensitivity = 0.1f;     // look pad sensitivity while looking is taught
  static constexpr float kMapLessonSeconds = 5.0f;    // each half of ShutOffTutorialMap (game time)
  static constexpr float kZombieBornInterval = 1.0f;  // between two lesson zombies (game time)
  static constexpr float kSceneChangeDelay = 2.0f;    // final continue -> scene change (game time)
  static constexpr int kLessonCount = 3;              // landings / hits that end the grenade lesson
  static inline const std::string kFinalText = "YOU HAVE SUCCESSFULLY SURVIVED";
  static inline const std::string kNextScene = "ZombieBg1";

  int tutorialCounter = -1;
  std::vector<std::string> TutorialString;  // index k shown at step k; at least ten entries

  // --- authored by the scene ---
  ash::Ref<ash::Text> tutorialtextAndindicator;  // where the instruction is written
  ash::Ref<ash::GameObject> textTutorial;        // instruction panel (off and on replays it)
  ash::Ref<ash::GameObject> introObject;         // intro / final panel, with an InterfaceAnimator
  ash::Ref<ash::Text> introText;                 // the final panel's text
  ash::Ref<ash::fps::TouchLook> kitTouchLook;    // drag notification; sensitivity set by steps
  ash::Ref<ash::GameObject> lookPad;             // carries the touch look the intro / continue set
  ash::Ref<ash::fps::PlayerEventHandler> fpplayer;  // fire, reload and zoom activities
  ash::Ref<ash::fps::Crosshair> crosshair;       // its enemy check drives steps 1 and 4 (default: the scene's)
  ash::Ref<ash::GameObject> draagImage;          // drag hint, turned toward the zombie (y 180 left, 0 right)
  ash::Ref<ash::GameObject> zombie1;
  ash::Ref<ash::GameObject> zombie2;             // inactive until step 4 (train entrance)
  std::vector<ash::Ref<ash::GameObject>> listZombieForBomb;  // inactive until released (train entrances)
  // HUD buttons with a Button and an Animator (triggers "Tutorial" pulse / "Default" normal).
  ash::Ref<ash::GameObject> attackButton, reloadButton, zoombutton;
  ash::Ref<ash::GameObject> weaponBase;          // weapon-selection buttons
  ash::Ref<ash::GameObject> granade;             // grenade button (Animator)
  ash::Ref<ash::GameObject> healthBosster;       // health-kit button (Animator)
  ash::Ref<ash::GameObject> tutorailMAp;         // map lesson panel
  ash::Ref<ash::GameObject> minimap;             // minimap (Animator)
  int bombzombiecounter = 0;      // landings of the lesson zombies
  int counterZombieKillbomb = 0;  // hits on the lesson zombies

  // --- lifecycle ---
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;  // hint direction

  // --- bound to the tutorial HUD ---
  void FireFromTutorial();
  void ReloadFromTutorial();
  void ZoomFromTutorial();
  void ContinueButtonClicekd();
  void EndIntroTutorial() {}

  // --- step handlers (subscribed in Start) ---
  void Tutorial0();                      // look pad dragged
  void Tutorial1(ash::GameObject& obj);  // crosshair on obj
  void Tutorial2(float health);          // hit on zombie1
  void Tutorial3();
  void Tutorial4();
  void Tutorial5();                      // zombie2 landed
  void Tutorial6(ash::GameObject& obj);  // crosshair on obj
  void Tutorial7();
  void Tutorial8(float health);          // hit on zombie2
  void Tutorial9();                      // a lesson zombie landed
  void Tutorial10(int number);           // weapon selected
  void Tutorial11(float health);         // hit on a lesson zombie
  void Tutorial12();                     // health kit used

  ash::Routine ShutOffTutorialMap();
  ash::Routine ZombieBorn();
  ash::Routine SceneChange();

  // Remote replacement of the texts: FireBaseController's tutorialstringList, when not empty,
  // replaces TutorialString entry by entry (only indexes below TutorialString's length).

 private:
  void TellTheLevel();
  void SetCounter(int value);
  void ShowText(int k, bool replayPanel = true);
  void ClearText();
  void SetLookSensitivity(float v);
  void SetPaused(bool paused);
  static void Show(const ash::Ref<ash::GameObject>& obj, bool on);
  static void Trigger(const ash::Ref<ash::GameObject>& button, const char* trigger);
  static void SetInteractable(const ash::Ref<ash::GameObject>& button, bool on);
  static void Freeze(ash::GameObject* zombieRoot, bool frozen);
  void IntroAppear(bool appear);
  void TurnHintToward(const ash::GameObject& zombie);
  bool IsLessonZombie(const ash::GameObject* obj) const;
  // The crosshair is on a zombie still standing: layer 25, and the zombie it belongs to (when it
  // has a damage handler) has health left. A dying zombie is no target to find.
  static bool OnLiveZombie(const ash::GameObject& obj);

  // Listens to the hits and the landing of one placed zombie (its own damage handler's events).
  void HookZombie(const ash::Ref<ash::GameObject>& zombie);
  void OnZombieHit(const ash::GameObject* who, float health);
  void OnZombieLanded(const ash::GameObject* who);
  void Launch(const ash::Ref<ash::GameObject>& zombie);  // activates a train zombie once
  std::vector<ash::Ref<DamageHandler_Zombie>> hookedZombies_;

  bool subscribed_ = false;
  bool firstZombieDown_ = false;    // zombie1's death was handled (reload lesson shown)
  bool sceneChangeStarted_ = false;
  ash::Ref<ash::GameObject> firstZombie;
  ash::Ref<ash::fps::Crosshair> hookedCrosshair_;
  ash::Ref<ash::fps::TouchLook> hookedLook_;
  ash::Ref<Gameplay> hookedGameplay_;
};
