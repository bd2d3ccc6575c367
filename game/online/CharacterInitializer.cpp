/*
 * Sets up an online character and lets its owner drive it. At start, the local character takes the
 * camera and the weapon hooks its shot into the use ability. Each frame the input component turns
 * and walks the character, picks the aimed target and starts the ability, and the shot then reads
 * that target from the shared look source.
 */
#include "game/online/CharacterInitializer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/input.h"
#include "game/online/CharacterFigure.h"
#include "game/online/ZombieHealthNew.h"
#include "kits/character/health.h"
#include "kits/character/locomotion.h"

using namespace ash;

void CharacterInitializer::Awake() {
  auto* v = gameObject().GetComponent<character::NetworkView>();
  if (!v) return;
  view = v->self<character::NetworkView>();
  // The first function supplies the owner's score for sending, the second stores the received
  // value on the other clients.
  v->ObserveInt([this] { return int32_t(score); }, [this](int32_t s) { score = s; });
}

void CheckLocalPlayer::Start() {
  auto* v = gameObject().GetComponent<character::NetworkView>();
  // A character without a network view counts as local, so it keeps its controls and gets the
  // camera.
  if (v && !v->IsMine()) {
    if (canvasForVirtualControl) canvasForVirtualControl->SetActive(false);
    log::info("remote");
    return;
  }
  // The local player sees through its character's eyes, so its own figure is not drawn.
  if (auto* figure = gameObject().GetComponent<CharacterFigure>()) figure->SetVisible(false);
  if (GameObject* cam = world().FindWithTag("MainCamera")) {
    cam->transform().SetParent(&transform(), false);
    cam->transform().SetLocalPosition(eye);
    cam->transform().SetLocalRotation(Quat(1, 0, 0, 0));
  }
}

void CheckLocalPlayer::OnDestroy() {
  // The canvas is a root object, so destroying the character would not take it along.
  if (GameObject* c = canvasForVirtualControl.get()) world().Destroy(*c);
}

void OnlinePlayerWeapon::Start() {
  // Filled here rather than in the initialiser, so a `magazine` value set before Start is
  // respected.
  if (ammo_ < 0) ammo_ = magazine;
  auto* loco = gameObject().GetComponent<character::CharacterLocomotion>();
  auto* use = loco ? loco->GetAbility<character::UseAbility>() : nullptr;
  if (use) use->use = [this] { Shoot(); };
}

void OnlinePlayerWeapon::Shoot() {
  auto* look = gameObject().GetComponent<character::LocalLookSource>();
  if (!look || !look->target || !look->target->activeInHierarchy()) return;
  GameObject* struck = look->target.get();
  auto* health = struck->GetComponentInParent<ZombieHealthNew>();
  // Tested before the ammunition is touched, so a use without a living zombie as target costs no
  // shot and starts no reload.
  if (!health || !health->IsAlive() || reloading_) return;
  // The use that finds the magazine empty only starts the reload: with 30 shots, that is the 31st.
  if (ammo_ == 0) {
    Reload();
    return;
  }
  --ammo_;
  ++shots_;
  const Vec3 from = transform().position(), to = struck->transform().position();
  const Vec3 d = to - from;
  // Normalising a zero vector would give NaN, so coinciding positions fall back to +z.
  health->Damage(damage, to, glm::length(d) > 0 ? glm::normalize(d) : Vec3(0, 0, 1), 0, 1, 0, &gameObject(), struck);
}

bool OnlinePlayerWeapon::Reload() {
  if (reloading_ || ammo_ == magazine) return false;
  reloading_ = true;
  StartCoroutine(Reloading(), "Reloading");
  return true;
}

Routine OnlinePlayerWeapon::Reloading() {
  // The magazine is refilled only after the wait, and `reloading_` blocks both shots and a second
  // reload until then.
  co_await Wait{reloadSeconds};
  ammo_ = magazine;
  reloading_ = false;
}

void OnlinePlayerInput::Update() {
  auto* v = gameObject().GetComponent<character::NetworkView>();
  if (v && !v->IsMine()) return;
  auto* loco = gameObject().GetComponent<character::CharacterLocomotion>();
  if (!loco) return;
  if (auto* h = gameObject().GetComponent<character::CharacterHealth>(); h && !h->IsAlive()) {
    // A dead character stands still; the death camera shows where it fell.
    loco->moveInput = Vec3(0);
    if (auto* use = loco->GetAbility<character::UseAbility>()) loco->TryStopAbility(use);
    return;
  }
  // Missing or hidden controls become null here, which the code below treats as no touch input.
  character::VirtualControls* pad = controls && controls->shown() ? controls.get() : nullptr;
  const Vec2 stick = pad ? pad->Move() : Vec2(0);
  const Vec2 drag = pad ? pad->LookDelta() : Vec2(0);
  // The yaw is updated before the directions are derived, so this frame's walking already follows
  // the new view.
  loco->yaw += Input::GetAxis("Mouse X") * turnPerUnit + drag.x * turnPerPixel;
  const float rad = loco->yaw * 0.0174532925f;
  // Yaw 0 looks along +z with +x to the right; yaw 90 looks along +x with -z to the right.
  const Vec3 forward(std::sin(rad), 0, std::cos(rad)), right(std::cos(rad), 0, -std::sin(rad));
  // Keys and stick add up, so the clamp keeps using both from doubling the speed.
  const float ahead = std::clamp(Input::GetAxis("Vertical") + stick.y, -1.0f, 1.0f);
  const float side = std::clamp(Input::GetAxis("Horizontal") + stick.x, -1.0f, 1.0f);
  loco->moveInput = (forward * ahead + right * side) * walkSpeed;
  if (Input::GetButtonDown("Reload") || (pad && pad->TakeReload()))
    if (auto* weapon = gameObject().GetComponent<OnlinePlayerWeapon>()) weapon->Reload();
  auto* use = loco->GetAbility<character::UseAbility>();
  if (!use) return;
  if (!Input::GetButton("Fire") && !(pad && pad->FireHeld())) {
    // Let go: stop, unless someone else (the autoplay) holds the trigger through the ability.
    if (firing_) loco->TryStopAbility(use);
    firing_ = false;
    return;
  }
  // Remembers that this component pulled the trigger, so that a later release stops only its own
  // use.
  firing_ = true;
  RaycastHit hit;
  auto* look = gameObject().GetComponent<character::LocalLookSource>();
  // The target must be stored before the ability starts, because the shot reads it from the look
  // source.
  if (look && Physics::Raycast(world(), transform().position() + eye, forward, range, targetMask, hit) && hit.transform)
    look->target = hit.transform->gameObject().self();
  loco->TryStartAbility(use);
}
