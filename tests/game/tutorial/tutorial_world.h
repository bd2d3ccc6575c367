#pragma once
// A headless tutorial: in-memory store, a kit player (events, health, touch look), the HUD
// objects the controller switches (buttons with the tutorial animator), and zombies that are bare
// DamageHandler_Zombie objects on layer 25 with an Animator and a pursuit component, so that real
// hits raise the real notifications. Nothing moves unless a test moves it.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/tutorial/TutorialButtonPulse.h"
#include "game/tutorial/TutorialController.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/zombiepathfind.h"
#include "kits/fps/damage.h"
#include "kits/fps/kit.h"
#include "kits/fps/player.h"
#include "tests/game/sim_world.h"

namespace tutorial_test {

struct TutorialWorld : ash::test::SimWorld {

  TutorialController* tc = nullptr;
  ash::fps::PlayerEventHandler* events = nullptr;
  ash::fps::PlayerDamageHandler* health = nullptr;
  ash::fps::TouchLook* look = nullptr;
  ash::GameObject* zombie1 = nullptr;
  ash::GameObject* zombie2 = nullptr;
  std::vector<ash::GameObject*> bomb;
  ash::GameObject* wall = nullptr;  // something the crosshair can see that is not a zombie
  std::vector<std::string> loadedScenes;


  ash::GameObject& Widget(const std::string& name, bool active) {
    ash::GameObject& o = w().CreateObject(name);
    o.AddComponent<ash::RectTransform>();
    o.SetActive(active);
    return o;
  }
  // A HUD button with the tutorial highlight controller.
  ash::GameObject& TutorialButton(const std::string& name, bool active) {
    ash::GameObject& o = Widget(name, active);
    o.AddComponent<ash::Image>();
    o.AddComponent<ash::Button>();
    o.AddComponent<ash::Animator>()->SetController(TutorialButtonController());
    return o;
  }
  ash::GameObject* Zombie(const std::string& name, bool active, float hp = 10) {
    ash::GameObject& z = w().CreateObject(name);
    z.layer = TutorialController::kZombieLayer;
    z.AddComponent<ash::Animator>();
    z.AddComponent<zombiepathfind>()->SetEnabled(false);
    auto* h = z.AddComponent<DamageHandler_Zombie>();
    h->maxHealth = h->health = hp;
    z.SetActive(active);
    return &z;
  }

  void Build() {
    ash::GameObject& player = w().CreateObject("Player");
    events = player.AddComponent<ash::fps::PlayerEventHandler>();
    health = player.AddComponent<ash::fps::PlayerDamageHandler>();
    health->maxHealth = health->health = 100;
    ash::GameObject& pad = Widget("LookPad", true);
    look = pad.AddComponent<ash::fps::TouchLook>();
    // A zoom that any component serves (the first-person camera does in a scene).
    events->zoom.AddStartCondition(this, [] { return true; });

    zombie1 = Zombie("zombie1", true);
    zombie2 = Zombie("zombie2", false);
    for (int i = 0; i < 3; ++i) bomb.push_back(Zombie("bomb" + std::to_string(i), false));
    wall = &w().CreateObject("Wall");

    ash::GameObject& obj = w().CreateObject("TutorialController");
    tc = obj.AddComponent<TutorialController>();
    for (int k = 0; k < 10; ++k) tc->TutorialString.push_back("text " + std::to_string(k));
    tc->textTutorial = Widget("TutorialText", false).self();
    tc->tutorialtextAndindicator = w().CreateObject("Text").AddComponent<ash::Text>()->self<ash::Text>();
    tc->introObject = Widget("IntroPanel", false).self();
    tc->introText = w().CreateObject("IntroText").AddComponent<ash::Text>()->self<ash::Text>();
    tc->kitTouchLook = look->self<ash::fps::TouchLook>();
    tc->lookPad = pad.self();
    tc->fpplayer = events->self<ash::fps::PlayerEventHandler>();
    tc->draagImage = Widget("DragHint", true).self();
    tc->zombie1 = zombie1->self();
    tc->zombie2 = zombie2->self();
    for (auto* z : bomb) tc->listZombieForBomb.push_back(z->self());
    tc->attackButton = TutorialButton("AttackButton", false).self();
    tc->reloadButton = TutorialButton("ReloadButton", false).self();
    tc->zoombutton = TutorialButton("ZoomButton", false).self();
    tc->weaponBase = Widget("WeaponBase", false).self();
    tc->granade = TutorialButton("GrenadeButton", true).self();
    tc->healthBosster = TutorialButton("HealthKitButton", false).self();
    tc->tutorailMAp = Widget("TutorialMap", false).self();
    tc->minimap = TutorialButton("Minimap", true).self();

    w().scenes.Register("ZombieBg1", [this](ash::World&, ash::Scene&) { loadedScenes.push_back("ZombieBg1"); });
    w().Frame();  // the controller's first run: intro, subscriptions
  }

  // A bullet-like hit on a zombie through its real damage handler.
  void Hit(ash::GameObject* z, float damage) {
    z->GetComponent<DamageHandler_Zombie>()->Damage(ash::fps::DamageInfo(damage, nullptr, ash::fps::DamageType::Bullet));
  }
  // What a zombie's train entrance raises when it ends.
  void Land(ash::GameObject* z) { z->GetComponent<DamageHandler_Zombie>()->zombiejump.Invoke(); }

  bool Shown(const ash::Ref<ash::GameObject>& o) const { return o && o->activeSelf(); }
  bool Interactable(const ash::Ref<ash::GameObject>& o) const { return o->GetComponent<ash::Button>()->interactable; }
  bool Pulsing(const ash::Ref<ash::GameObject>& o) {
    world->Frame();  // triggers are taken by the animator's next tick
    return o->GetComponent<ash::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Tutorial");
  }
  float AnimSpeed(ash::GameObject* z) const { return z->GetComponent<ash::Animator>()->speed; }
  bool PursuitOn(ash::GameObject* z) const { return z->GetComponent<zombiepathfind>()->enabled(); }
  std::string Text() const { return tc->tutorialtextAndindicator->text; }
  bool Paused() { return ash::fps::Kit::Of(*world).paused(); }

  // Drives the controller to `counter` through the steps' own triggers, the way a player does.
  void Reach(int counter) {
    if (tc->tutorialCounter < 0 && counter >= 0) tc->ContinueButtonClicekd();
    if (tc->tutorialCounter < 1 && counter >= 1) tc->Tutorial0();
    if (tc->tutorialCounter < 2 && counter >= 2) tc->Tutorial1(*zombie1);
    if (tc->tutorialCounter < 3 && counter >= 3) {
      tc->FireFromTutorial();  // resumes the game
      Hit(zombie1, 100);
    }
    if (tc->tutorialCounter < 4 && counter >= 4) tc->ReloadFromTutorial();
    if (tc->tutorialCounter < 5 && counter >= 5) tc->Tutorial6(*zombie2);
    if (tc->tutorialCounter < 6 && counter >= 6) tc->ZoomFromTutorial();
    if (tc->tutorialCounter < 7 && counter >= 7) {
      Hit(zombie2, 100);
      world->RunFor(3.5);  // the three lesson zombies come out 1 s apart
      for (ash::GameObject* z : bomb) Land(z);
    }
    if (tc->tutorialCounter < 8 && counter >= 8) tc->Tutorial10(3);
  }
};

}  // namespace tutorial_test
