// TutorialController: lifecycle, subscriptions, the hint direction and the small helpers the
// steps share.
#include "game/tutorial/TutorialController.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/render.h"
#include "engine/ui/animator.h"
#include "game/levelplay/Gameplay.h"
#include "game/remoteconfig/FireBaseController.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/zombiepathfind.h"
#include "kits/fps/kit.h"

using ash::GameObject;
using ash::Ref;

void TutorialController::OnEnable() {
  instance = self<TutorialController>();
  TellTheLevel();
}

// The level of this scene stands aside for the lesson (see Gameplay::guidedTutorial); it may
// not be enabled yet, so it is looked up among the inactive objects too.
void TutorialController::TellTheLevel() {
  if (Gameplay* gp = world().FindObjectOfType<Gameplay>(true)) gp->guidedTutorial = true;
}

// Unsubscribes through the hooked copies, not the public fields, so a field reassigned after Start
// still gets its old target released. The callbacks capture this component, so one left behind
// would keep calling into it.
void TutorialController::OnDisable() {
  if (ash::fps::Crosshair* c = hookedCrosshair_.get()) c->onEnemyCheck.Remove(this);
  if (ash::fps::TouchLook* l = hookedLook_.get()) l->onDrag.Remove(this);
  if (Gameplay* gp = hookedGameplay_.get()) {
    gp->selectBomb.Remove(this);
    gp->Usehealthboost.Remove(this);
  }
  for (const Ref<DamageHandler_Zombie>& h : hookedZombies_)
    if (DamageHandler_Zombie* z = h.get()) {
      z->zombieHit.Remove(this);
      z->zombiejump.Remove(this);
    }
  // Emptied because HookZombie treats a handler in this list as already subscribed.
  hookedZombies_.clear();
  subscribed_ = false;
  hookedCrosshair_ = nullptr;
  hookedLook_ = nullptr;
  hookedGameplay_ = nullptr;
}

void TutorialController::Start() {
  // 1. Intro: panel shown, look frozen, remote texts (when the service gave any) replace ours.
  IntroAppear(true);
  // The freeze is set on the lookPad object's touch look; the steps later change kitTouchLook
  // instead. Both fields must lead to the same pad for the lesson to hold together.
  if (lookPad)
    if (auto* look = lookPad->GetComponent<ash::fps::TouchLook>()) look->rotationSensitivity = ash::Vec2(0, 0);
  // The shorter list sets how many texts are replaced: with ten own texts and three remote ones,
  // entries 0 to 2 change and 3 to 9 stay; with twelve remote ones, the last two are ignored.
  if (const FireBaseController* remote = FireBaseController::instance.get())
    for (size_t k = 0; k < TutorialString.size() && k < remote->tutorialstringList.size(); ++k)
      TutorialString[k] = remote->tutorialstringList[k];
  if (TutorialString.size() < 10)
    ash::log::warn("TutorialController: {} instruction texts, the steps show ten; missing ones stay empty",
                   TutorialString.size());

  // 2. Subscriptions.
  if (!crosshair)
    if (auto* c = world().FindObjectOfType<ash::fps::Crosshair>()) crosshair = c->self<ash::fps::Crosshair>();
  if (ash::fps::TouchLook* l = kitTouchLook.get()) {
    l->onDrag.Add(this, [this] { Tutorial0(); });
    hookedLook_ = kitTouchLook;
  }
  if (ash::fps::Crosshair* c = crosshair.get()) {
    // Both handlers see every check, and the counter picks the one that acts: Tutorial1 needs 1
    // and Tutorial6 needs 4. Tutorial1 leaves the counter at 2, so one check cannot pass both.
    c->onEnemyCheck.Add(this, [this](GameObject& obj) {
      Tutorial1(obj);
      Tutorial6(obj);
    });
    hookedCrosshair_ = crosshair;
  } else {
    ash::log::warn("TutorialController: no crosshair in the scene; the aiming steps cannot advance");
  }
  // The train zombies are still inactive here but are hooked now, so their landings are heard once
  // Launch activates them.
  HookZombie(zombie1);
  HookZombie(zombie2);
  for (const auto& z : listZombieForBomb) HookZombie(z);
  subscribed_ = true;
  // Repeated from OnEnable, because a Gameplay that did not exist then may be found by now.
  TellTheLevel();
  if (Gameplay* gp = Gameplay::instance.get()) {
    gp->selectBomb.Add(this, [this](int n) { Tutorial10(n); });
    gp->Usehealthboost.Add(this, [this] { Tutorial12(); });
    // Kept so that OnDisable removes the callbacks from this very object, even if
    // Gameplay::instance has changed by then.
    hookedGameplay_ = Gameplay::instance;
  }

  // 3. The first instruction, written but not yet shown (the intro panel covers it).
  if (ash::Text* t = tutorialtextAndindicator.get()) t->text = TutorialString.empty() ? "" : TutorialString[0];
}

void TutorialController::Update() {
  // zombie1 first, then zombie2: when both are active, zombie2 decides.
  for (const Ref<GameObject>* z : {&zombie1, &zombie2})
    if (GameObject* obj = z->get(); obj && obj->activeInHierarchy()) TurnHintToward(*obj);
}

// Only the side of the screen matters, not the distance. Without a hint object or a main camera
// nothing turns.
void TutorialController::TurnHintToward(const GameObject& zombie) {
  GameObject* hint = draagImage.get();
  ash::Camera* cam = ash::Camera::main(world());
  if (!hint || !cam) return;
  const float x = cam->WorldToScreenPoint(zombie.transform().position()).x;
  const int half = int(ash::Canvas::screenSize.x) / 2;
  ash::Vec3 e = hint->transform().localEulerAngles();
  // The middle itself counts as right: on a screen 1280 wide, half is 640, so x 639 gives 180 and
  // x 640 gives 0. TutorialHint reads this angle to choose its arrow.
  e.y = x < float(half) ? 180.0f : 0.0f;
  hint->transform().SetLocalEulerAngles(e);
}

// --- helpers ---

void TutorialController::SetCounter(int value) {
  // Steps go through here rather than writing the field, since this is what keeps the trace
  // complete. Setting the same value again would trace the step twice.
  tutorialCounter = value;
  world().trace.Emit("tutorial_step", {{"counter", value}});
}

// Replaying switches the panel off and on before the text is written. A caller passes replayPanel
// false to change the words while leaving the panel as it is, which also means that a hidden panel
// stays hidden.
void TutorialController::ShowText(int k, bool replayPanel) {
  if (replayPanel && textTutorial) {
    textTutorial->SetActive(false);
    textTutorial->SetActive(true);
    if (auto* anim = textTutorial->GetComponent<ash::InterfaceAnimator>()) anim->Appear();
  }
  ash::Text* t = tutorialtextAndindicator.get();
  if (!t) return;
  // The negative test comes first because a negative k cast to size_t would become a huge index.
  // With ten texts, 0 to 9 are valid and 10 clears the label, so no stale instruction stays on
  // screen.
  if (k < 0 || size_t(k) >= TutorialString.size()) {
    ash::log::warn("TutorialController: no instruction text {} (there are {}); the text is cleared", k,
                   TutorialString.size());
    t->text.clear();
    return;
  }
  t->text = TutorialString[size_t(k)];
}

void TutorialController::ClearText() {
  if (ash::Text* t = tutorialtextAndindicator.get()) t->text.clear();
}

void TutorialController::SetLookSensitivity(float v) {
  if (ash::fps::TouchLook* l = kitTouchLook.get()) l->rotationSensitivity = ash::Vec2(v, v);
}

void TutorialController::SetPaused(bool paused) { ash::fps::Kit::Of(world()).SetPaused(paused); }

void TutorialController::Show(const Ref<GameObject>& obj, bool on) {
  if (GameObject* o = obj.get()) o->SetActive(on);
}

// A missing button or Animator is skipped silently, so a scene without one of the HUD buttons
// still runs through the steps.
void TutorialController::Trigger(const Ref<GameObject>& button, const char* trigger) {
  if (GameObject* o = button.get())
    if (auto* a = o->GetComponent<ash::Animator>()) a->SetTrigger(trigger);
}

void TutorialController::SetInteractable(const Ref<GameObject>& button, bool on) {
  if (GameObject* o = button.get())
    if (auto* b = o->GetComponent<ash::Button>()) b->interactable = on;
}

// Takes the object that carries the agent, pursuit and Animator itself, as nothing is searched in
// parents. Callers that hold a hit collider must pass its root.
void TutorialController::Freeze(GameObject* zombieRoot, bool frozen) {
  if (!zombieRoot) return;
  auto* agent = zombieRoot->GetComponent<ash::NavMeshAgent>();
  auto* pursuit = zombieRoot->GetComponent<zombiepathfind>();
  // The two branches mirror each other: pursuit goes off before the agent and comes back after it,
  // so this method never has pursuit running on an agent it has switched off.
  if (frozen) {
    if (pursuit) pursuit->SetEnabled(false);
    if (agent) agent->SetEnabled(false);
  } else {
    if (agent) agent->SetEnabled(true);
    if (pursuit) pursuit->SetEnabled(true);
  }
  // Speed 0 holds the current pose, and 1 resumes from it. A zombie authored with another
  // animation speed would come back at 1.
  if (auto* a = zombieRoot->GetComponent<ash::Animator>()) a->speed = frozen ? 0.0f : 1.0f;
}

// Without an InterfaceAnimator the panel is simply switched on or off, so the intro also works
// unanimated.
void TutorialController::IntroAppear(bool appear) {
  GameObject* o = introObject.get();
  if (!o) return;
  if (auto* anim = o->GetComponent<ash::InterfaceAnimator>()) {
    if (appear) anim->Appear();
    else anim->Disappear();
  } else {
    o->SetActive(appear);
  }
}

bool TutorialController::IsLessonZombie(const GameObject* obj) const {
  // Needed because an empty list entry also yields null and would otherwise match a null object.
  if (!obj) return false;
  return std::any_of(listZombieForBomb.begin(), listZombieForBomb.end(),
                     [obj](const Ref<GameObject>& z) { return z.get() == obj; });
}

bool TutorialController::OnLiveZombie(const GameObject& obj) {
  if (obj.layer != kZombieLayer) return false;
  const auto* h = obj.GetComponentInParent<ash::fps::DamageHandler>();
  return !h || h->health > 0;
}

// --- the placed zombies' notifications ---

void TutorialController::HookZombie(const Ref<GameObject>& zombie) {
  GameObject* z = zombie.get();
  auto* h = z ? z->GetComponent<DamageHandler_Zombie>() : nullptr;
  if (!h) return;
  for (const Ref<DamageHandler_Zombie>& hooked : hookedZombies_)
    if (hooked.get() == h) return;  // listed twice: one subscription
  // The event carries only the health, so the zombie's pointer is captured to tell who was hit. It
  // is compared, never dereferenced, in the handlers below.
  h->zombieHit.Add(this, [this, z](float health) { OnZombieHit(z, health); });
  h->zombiejump.Add(this, [this, z] { OnZombieLanded(z); });
  hookedZombies_.push_back(h->self<DamageHandler_Zombie>());
}

// The tests are independent, not else-if: a zombie placed in two roles would run both steps. Step
// conditions such as the counter are left to the handlers.
void TutorialController::OnZombieHit(const GameObject* who, float health) {
  if (who == zombie1.get()) Tutorial2(health);
  if (who == zombie2.get()) Tutorial8(health);
  if (IsLessonZombie(who)) Tutorial11(health);
}

void TutorialController::Launch(const Ref<GameObject>& zombie) {
  GameObject* z = zombie.get();
  if (!z || z->activeSelf()) return;  // already out: launched once
  z->SetActive(true);
}

// Landings of zombie1 are ignored, as no step waits for them.
void TutorialController::OnZombieLanded(const GameObject* who) {
  if (who == zombie2.get()) Tutorial5();
  if (IsLessonZombie(who)) Tutorial9();
}
