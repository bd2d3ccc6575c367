#include "game/autoplay/TutorialBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/interface.h"
#include "game/tutorial/TutorialController.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "kits/fps/kit.h"
#include "kits/fps/player.h"

using ash::GameObject;
using ash::Vec3;

namespace {

// The zombie's chest (its hit box), else a point above its feet.
Vec3 BodyPoint(const GameObject& z) {
  if (ash::Transform* t = z.transform().FindDeep("Torso"); t && t->gameObject().activeInHierarchy()) return t->position();
  return z.transform().position() + Vec3(0, 1.1f, 0);
}

bool Alive(const ash::Ref<GameObject>& z) {
  GameObject* o = z.get();
  if (!o || !o->activeInHierarchy()) return false;
  auto* h = o->GetComponent<DamageHandler_Zombie>();
  return h && h->health > 0;
}

bool Shown(ash::World& w, const char* name) { return w.Find(name) != nullptr; }

}  // namespace

void TutorialBot::Start() {
  finished = false;
  startedAt_ = time().unscaledTime;
}

void TutorialBot::OnDisable() { finger_.Lift(); }

bool TutorialBot::Press(const char* name) {
  const float now = time().unscaledTime;
  if (now < nextPress_) return false;
  if (!bot::PressButton(world(), name)) return false;
  nextPress_ = now + pressInterval;
  return true;
}

// Drags the look towards the point; true when on target.
bool TutorialBot::AimAt(const Vec3& point) {
  ash::fps::PlayerCamera* cam = ash::fps::Kit::Of(world()).camera.get();
  TutorialController* tc = TutorialController::instance.get();
  if (!cam || !tc) return false;
  const bot::LookError e = bot::LookErrorTo(cam->transform(), point);
  const bool onTarget = std::abs(e.yaw) < fireCone && std::abs(e.pitch) < fireCone;
  ash::fps::TouchLook* look = tc->kitTouchLook.get();
  const float sens = look ? look->rotationSensitivity.x : 0;
  if (sens <= 0 || onTarget) {
    finger_.Drag(world(), glm::vec2(0));
    return onTarget;
  }
  const float degPerPixel = sens * look->degreesPerPixel;
  const float yaw = std::clamp(e.yaw, -maxTurnPerFrame, maxTurnPerFrame);
  const float pitch = std::clamp(e.pitch, -maxTurnPerFrame, maxTurnPerFrame);
  finger_.Drag(world(), glm::vec2(yaw / degPerPixel, -pitch / degPerPixel));
  return false;
}

void TutorialBot::Update() {
  TutorialController* tc = TutorialController::instance.get();
  if (!tc) return;
  ash::World& w = world();
  const float now = time().unscaledTime;
  const int counter = tc->tutorialCounter;
  if (counter != lastCounter_) {
    lastCounter_ = counter;
    nextPress_ = std::max(nextPress_, now + 0.3f);  // a human beat between reading and acting
  }

  switch (counter) {
    case -1:
      if (now - startedAt_ > 1.0f) Press("ContinueButton");
      break;
    case 0:
    case 1:
      if (GameObject* z = tc->zombie1.get()) AimAt(BodyPoint(*z));
      break;
    case 2:
    case 3:
      // Shoot zombie 1 until it is down, then reload when the button shows.
      if (Press("ReloadButton")) break;
      if (Alive(tc->zombie1) && AimAt(BodyPoint(*tc->zombie1))) Press("AttackButton");
      break;
    case 4: {
      // Zombie 2 is aimed at once it has landed (the map lesson shows), or after a while anyway.
      if (mapSeenAt_ < 0 && Shown(w, "TutorialMap")) mapSeenAt_ = now;
      const bool landed = mapSeenAt_ >= 0 && now - mapSeenAt_ > 1.5f;
      if ((landed || now - startedAt_ > 120.0f) && tc->zombie2) AimAt(BodyPoint(*tc->zombie2));
      else finger_.Drag(w, glm::vec2(0));
      break;
    }
    case 5:
      Press("ZoomButton");
      break;
    case 6:
      if (Alive(tc->zombie2) && AimAt(BodyPoint(*tc->zombie2))) Press("AttackButton");
      break;
    case 7:
      Press("GrenadeButton");
      break;
    case 8:
      // The look stays frozen on zombie 2 from step 5: the throw goes where the lesson points,
      // into the crowd that gathered around it. A throw that misses is repeated.
      if (Press("AttackButton")) nextPress_ = now + 3.0f;
      break;
    default:  // 9: the health kit when offered, then continue on the final panel
      finger_.Lift();
      if (Press("HealthKitButton")) break;
      if (GameObject* intro = tc->introObject.get(); intro && intro->activeInHierarchy() && Press("ContinueButton"))
        finished = true;
      break;
  }
}
