// TutorialController: the step handlers and the timed routines (all on scaled game time).
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/SceneManagement.h"
#include "game/levelplay/Gameplay.h"
#include "game/state/Utility.h"
#include "game/tutorial/TutorialController.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "kits/fps/damage.h"

using ash::GameObject;
using ash::Ref;

// --- buttons ---

void TutorialController::ContinueButtonClicekd() {
  // The button acts only at the two ends of the lesson: at -1 it starts step 0, and from 9 on it
  // leaves the scene. Presses at 0 to 8 do nothing.
  if (tutorialCounter == -1) {
    ShowText(0);
    IntroAppear(false);
    if (lookPad)
      if (auto* look = lookPad->GetComponent<ash::fps::TouchLook>())
        look->rotationSensitivity = ash::Vec2(kLookSensitivity, kLookSensitivity);
    SetCounter(0);
    return;
  }
  if (tutorialCounter >= 9) {
    IntroAppear(false);
    Trigger(healthBosster, "Default");
    // One scene change however often the button is pressed while the panel leaves.
    if (!sceneChangeStarted_) {
      sceneChangeStarted_ = true;
      // The delay runs on game time, so the scene change would not come while the game is paused.
      StartCoroutine(SceneChange(), "SceneChange");
    }
  }
}

void TutorialController::FireFromTutorial() {
  if (ash::fps::PlayerEventHandler* p = fpplayer.get())
    if (!p->reloading()) p->attackOnce.TryStart();
  // Ends the pause Tutorial1 set when the crosshair found the zombie. It runs even when a reload
  // blocks the shot, so pressing attack always resumes the game.
  SetPaused(false);
}

void TutorialController::ReloadFromTutorial() {
  if (ash::fps::PlayerEventHandler* p = fpplayer.get()) p->reload.TryStart();
  // Moves on at the press, without waiting for the reload to finish or checking that it started.
  // Outside step 3 the button just reloads.
  if (tutorialCounter == 3) Tutorial4();
}

void TutorialController::ZoomFromTutorial() {
  ash::fps::PlayerEventHandler* p = fpplayer.get();
  // The button toggles: a press while zoomed only leaves the zoom and never advances the lesson.
  // Only the press that zooms in reaches Tutorial7.
  if (p && p->zoom.Active()) {
    p->zoom.TryStop();
    return;
  }
  if (p) p->zoom.TryStart();
  Tutorial7();
}

// --- steps ---

void TutorialController::Tutorial0() {
  // Drags keep arriving for as long as the player looks around; only the first one at step 0
  // counts.
  if (tutorialCounter != 0) return;
  ShowText(1);
  SetCounter(1);
}

void TutorialController::Tutorial1(GameObject& obj) {
  if (tutorialCounter != 1 || !OnLiveZombie(obj)) return;
  // Paused with the look locked, the aim stays on the zombie until the player attacks.
  SetPaused(true);
  SetLookSensitivity(0);
  Show(attackButton, true);
  Trigger(attackButton, "Tutorial");
  // This is the object under the crosshair, possibly a child collider, so both the freeze here and
  // the release in Tutorial2 go through its root.
  firstZombie = obj.self();
  ShowText(2);
  Freeze(&obj.transform().root()->gameObject(), true);
  Show(draagImage, false);
  SetCounter(2);
}

void TutorialController::Tutorial2(float health) {
  // A first hit that leaves zombie1 standing moves on to step 3 at once; its death (now or at a
  // later hit) releases it and brings the reload lesson. Without the second case a zombie that
  // survives its first hit would leave the reload button hidden for good.
  const bool waitingForHit = tutorialCounter == 2;
  // Example: a hit at step 2 leaving 40 health moves to step 3 with this flag unset. A later hit
  // leaving 0 passes here, sets the flag and brings the reload lesson; hits after that are
  // ignored.
  const bool killAfterFirstHit = tutorialCounter == 3 && !firstZombieDown_;
  if (!waitingForHit && !killAfterFirstHit) return;
  if (health > 0) {
    if (!waitingForHit) return;
    ShowText(3);
    SetLookSensitivity(kLookSensitivity);
    SetCounter(3);
    return;
  }
  firstZombieDown_ = true;
  ShowText(3);
  if (GameObject* z = firstZombie.get()) Freeze(&z->transform().root()->gameObject(), false);
  SetLookSensitivity(kLookSensitivity);
  // When the death comes after a first surviving hit the counter is already 3, and the step must
  // not be traced again.
  if (tutorialCounter != 3) SetCounter(3);
  Tutorial3();
}

// Has no counter check of its own; Tutorial2 calls it once, on the death. Attack is disabled so
// that reloading is the only way on, until Tutorial7 enables it again.
void TutorialController::Tutorial3() {
  Show(reloadButton, true);
  Trigger(reloadButton, "Tutorial");
  Trigger(attackButton, "Default");
  SetInteractable(attackButton, false);
}

void TutorialController::Tutorial4() {
  Trigger(reloadButton, "Default");
  SetInteractable(reloadButton, false);
  ShowText(4);
  Launch(zombie2);
  SetCounter(4);
}

void TutorialController::Tutorial5() {
  // A landing after the crosshair has already found zombie2 comes too late for the map lesson, as
  // the counter is then 5.
  if (tutorialCounter != 4) return;
  Show(tutorailMAp, true);
  StartCoroutine(ShutOffTutorialMap(), "ShutOffTutorialMap");
  Trigger(minimap, "Tutorial");
}

void TutorialController::Tutorial6(GameObject& obj) {
  if (tutorialCounter != 4 || !OnLiveZombie(obj)) return;
  Trigger(zoombutton, "Default");
  Trigger(minimap, "Default");
  SetPaused(true);
  // Left running, the routine would later switch the drag hint back on in the middle of the zoom
  // lesson.
  StopCoroutine("ShutOffTutorialMap");
  Show(tutorailMAp, false);
  ShowText(5);
  Show(draagImage, false);
  if (GameObject* z = zombie2.get()) Freeze(z, true);
  Show(zoombutton, true);
  Trigger(zoombutton, "Tutorial");
  SetLookSensitivity(0);
  SetCounter(5);
}

// Reached from the zoom button at any time, but only step 5 waits for it. Attack comes back here,
// after Tutorial3 disabled it.
void TutorialController::Tutorial7() {
  if (tutorialCounter != 5) return;
  if (GameObject* z = zombie2.get())
    if (auto* h = z->GetComponent<DamageHandler_Zombie>()) h->Killtween();
  SetPaused(false);
  Trigger(zoombutton, "Default");
  SetInteractable(zoombutton, false);
  ShowText(6);
  SetInteractable(attackButton, true);
  Trigger(attackButton, "Tutorial");
  SetCounter(6);
}

// The remaining health is ignored, so a hit counts whether or not it kills. The counter is not
// moved here: it advances when the third lesson zombie lands.
void TutorialController::Tutorial8(float) {
  SetInteractable(zoombutton, false);
  SetInteractable(reloadButton, false);
  SetInteractable(attackButton, false);
  Trigger(attackButton, "Default");
  ClearText();
  Show(textTutorial, false);
  StartCoroutine(ZombieBorn(), "ZombieBorn");
}

void TutorialController::Tutorial9() {
  // Compared with != so the lesson fires exactly once: landings 1 and 2 return, 3 goes on, 4 and
  // later return again. From counter 6 this shows text 7 and sets 7.
  if (++bombzombiecounter != kLessonCount) return;
  for (const auto& z : listZombieForBomb) Freeze(z.get(), true);
  ShowText(tutorialCounter + 1);
  Show(weaponBase, true);
  Show(textTutorial, true);
  Trigger(granade, "Tutorial");
  SetCounter(tutorialCounter + 1);
}

void TutorialController::Tutorial10(int) {
  // Only the selection the grenade lesson waits for counts: later selections (another grenade,
  // the switch back to the gun, a magazine running dry) would step past the last text.
  if (tutorialCounter != 7) return;
  // The counter is 7 here, so this shows text 8 and then moves to 8.
  ShowText(tutorialCounter + 1, false);
  SetInteractable(attackButton, true);
  Trigger(attackButton, "Tutorial");
  Trigger(granade, "Default");
  SetCounter(tutorialCounter + 1);
}

void TutorialController::Tutorial11(float) {
  // Hits are counted, not kills, and three on one zombie are enough. Later hits return here, so
  // the ending is set up once.
  if (++counterZombieKillbomb != kLessonCount) return;
  Trigger(attackButton, "Default");
  SetInteractable(attackButton, false);
  const ash::fps::PlayerDamageHandler* hp = ash::fps::Kit::Of(world()).localPlayer.get();
  // With 60 of 100 health the player is taught the health kit first; at full health, or with no
  // local player, the final panel opens directly.
  if (hp && hp->health < hp->maxHealth) {
    ShowText(9, false);
    Show(healthBosster, true);
    Trigger(healthBosster, "Tutorial");
  } else {
    ClearText();
    Show(textTutorial, false);
    if (ash::Text* t = introText.get()) t->text = kFinalText;
    IntroAppear(true);
  }
  // Both branches advance, normally from 8 to 9, the value the continue button needs before it
  // leaves the scene.
  SetCounter(tutorialCounter + 1);
}

// Leaves the counter alone: when the kit was offered by Tutorial11, it has already been advanced
// for the continue button.
void TutorialController::Tutorial12() {
  ClearText();
  if (ash::Text* t = introText.get()) t->text = kFinalText;
  IntroAppear(true);
}

// --- routines ---

ash::Routine TutorialController::ShutOffTutorialMap() {
  // Zombie2 is frozen 5 seconds after its landing; at 10 seconds the map panel closes and the drag
  // hint appears. Tutorial6 cuts this short once the zombie is found.
  co_await ash::Wait{kMapLessonSeconds};
  if (GameObject* z = zombie2.get()) Freeze(z, true);
  co_await ash::Wait{kMapLessonSeconds};
  Show(tutorailMAp, false);
  Show(draagImage, true);
}

// The wait comes before each launch, so three zombies appear about 1, 2 and 3 seconds after the
// start.
ash::Routine TutorialController::ZombieBorn() {
  for (const auto& z : listZombieForBomb) {
    co_await ash::Wait{kZombieBornInterval};
    Launch(z);
  }
}

ash::Routine TutorialController::SceneChange() {
  co_await ash::Wait{kSceneChangeDelay};
  // Stored before the load is requested, so completion does not depend on this component outliving
  // the scene.
  ash::PlayerPrefs::SetInt(Utility::TUTORIALCOMPLETE, 1);
  if (SceneManagement* sm = SceneManagement::instance.get()) {
    sm->LoadScene(kNextScene);
  } else {
    ash::log::warn("TutorialController: no SceneManagement; loading '{}' directly", kNextScene);
    world().scenes.LoadScene(kNextScene);
  }
}
