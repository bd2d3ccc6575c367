#include "kits/fps/player.h"

#include <algorithm>
#include <cmath>

#include "kits/fps/damage.h"

namespace ash::fps {

PlayerEventHandler* LocalPlayerEvents(World& world) {
  PlayerDamageHandler* p = Kit::Of(world).localPlayer.get();
  if (p)
    if (PlayerEventHandler* e = p->gameObject().GetComponent<PlayerEventHandler>()) return e;
  return world.FindObjectOfType<PlayerEventHandler>();
}

// --- PlayerInput ---

PlayerEventHandler* PlayerInput::Player() {
  if (!player)
    if (PlayerEventHandler* p = LocalPlayerEvents(world())) player = p->self<PlayerEventHandler>();
  return player.get();
}

void PlayerInput::OnEnable() {
  auto hook = [this](const Ref<Button>& b, std::function<void()> fn) {
    if (Button* btn = b.get()) {
      btn->onClick.Add(this, std::move(fn));
      hooked_.push_back(b);
    }
  };
  hook(reloadButton, [this] { ReloadPressed(); });
  hook(zoomButton, [this] { ZoomPressed(); });
  for (size_t i = 0; i < weaponButtons.size(); ++i) hook(weaponButtons[i], [this, i] { WeaponPressed(int(i) + 1); });
}

void PlayerInput::OnDisable() {
  for (const Ref<Button>& b : hooked_)
    if (Button* btn = b.get()) btn->onClick.Remove(this);
  hooked_.clear();
  if (fireWasHeld_) FireReleased();
  fireWasHeld_ = false;
}

void PlayerInput::Update() {
  const InputState& in = Kit::Of(world()).input;
  const Button* fb = fireButton.get();
  const bool held = in.fireHeld || (fb && fb->pressed && fb->interactable && fb->isActiveAndEnabled());
  if (held && !fireWasHeld_) FirePressed();
  if (!held && fireWasHeld_) FireReleased();
  fireWasHeld_ = held;
  if (in.reloadPressed) ReloadPressed();
  if (in.zoomPressed) ZoomPressed();
  if (in.weaponPressed > 0) WeaponPressed(in.weaponPressed);
}

void PlayerInput::FirePressed() {
  if (PlayerEventHandler* p = Player()) p->attack.TryStart();
}
void PlayerInput::FireReleased() {
  if (PlayerEventHandler* p = Player()) p->attack.TryStop();
}
void PlayerInput::ReloadPressed() {
  if (PlayerEventHandler* p = Player()) p->reload.TryStart();
}
void PlayerInput::ZoomPressed() {
  PlayerEventHandler* p = Player();
  if (!p) return;
  if (p->zoom.Active()) p->zoom.TryStop();
  else p->zoom.TryStart();
}
void PlayerInput::WeaponPressed(int number) {
  if (PlayerEventHandler* p = Player()) p->setWeapon.TryStart(number);
}

// --- PlayerLook ---

void PlayerLook::Start() {
  yaw = transform().localEulerAngles().y;
  Apply();
}

void PlayerLook::AddLook(float yawDegrees, float pitchDegrees) {
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  yaw = std::fmod(yaw + yawDegrees, 360.0f);
  pitch = std::clamp(pitch - pitchDegrees, pitchLimits.x, pitchLimits.y);  // drag up looks up
  Apply();
}

void PlayerLook::AddRecoil(const Vec2& kick) {
  recoil_ += kick;
  Apply();
}

void PlayerLook::LateUpdate() {
  if (recoil_ != Vec2(0)) {
    const float f = std::clamp(recoilRecovery * time().deltaTime, 0.0f, 1.0f);
    recoil_ -= recoil_ * f;
    if (glm::length(recoil_) < 1e-3f) recoil_ = Vec2(0);
  }
  Apply();
}

void PlayerLook::Apply() {
  transform().SetLocalRotation(QuatFromEuler(Vec3(0, yaw + recoil_.y, 0)));
  const float p = std::clamp(pitch - recoil_.x, pitchLimits.x, pitchLimits.y);
  for (const Ref<GameObject>& pivot : pitchPivots)
    if (GameObject* g = pivot.get()) g->transform().SetLocalRotation(QuatFromEuler(Vec3(p, 0, 0)));
}

// --- TouchLook ---

void TouchLook::Update() {
  const InputState& in = Kit::Of(world()).input;
  if (!in.lookDragging) return;
  onDrag.Invoke();
  if (!look)
    if (PlayerEventHandler* p = LocalPlayerEvents(world()))
      if (PlayerLook* l = p->gameObject().GetComponent<PlayerLook>()) look = l->self<PlayerLook>();
  if (PlayerLook* l = look.get())
    l->AddLook(in.lookDelta.x * rotationSensitivity.x * degreesPerPixel,
               in.lookDelta.y * rotationSensitivity.y * degreesPerPixel);
}

// --- PlayerCamera ---

void PlayerCamera::Awake() {
  Kit& kit = Kit::Of(world());
  if (!kit.camera) kit.camera = self<PlayerCamera>();
}

PlayerEventHandler* PlayerCamera::Player() {
  if (!player) {
    if (PlayerEventHandler* p = gameObject().GetComponentInParent<PlayerEventHandler>())
      player = p->self<PlayerEventHandler>();
    else if (PlayerEventHandler* q = LocalPlayerEvents(world()))
      player = q->self<PlayerEventHandler>();
  }
  return player.get();
}

void PlayerCamera::OnEnable() {
  PlayerEventHandler* p = Player();
  if (!p) return;
  hooked_ = p;
  hookedToken_ = p->lifeToken();
  p->zoom.AddStartCondition(this, [] { return true; });
  p->cameraBombShake.Add(this, [this](float strength) { shake_ = std::max(shake_, std::abs(strength)); });
}

void PlayerCamera::OnDisable() {
  auto t = hookedToken_.lock();
  if (hooked_ && t && t->alive) {
    hooked_->zoom.RemoveOwner(this);
    hooked_->cameraBombShake.Remove(this);
  }
  hooked_ = nullptr;
}

void PlayerCamera::LateUpdate() {
  const float dt = time().deltaTime;
  PlayerEventHandler* p = Player();
  const float target = p && p->zoom.Active() ? zoomFov : normalFov;
  fieldOfView += (target - fieldOfView) * std::clamp(zoomSpeed * dt, 0.0f, 1.0f);
  if (std::abs(fieldOfView - target) < 0.01f) fieldOfView = target;

  if (!rest_) {
    restPosition_ = transform().localPosition();
    rest_ = true;
  }
  if (shake_ > 0) {
    phase_ += dt * shakeFrequency * 6.2831853f;
    // Deterministic jolt (it must not draw from the game's random sequence).
    const Vec3 offset(std::sin(phase_) * shake_, std::sin(phase_ * 1.7f + 1.3f) * shake_, 0);
    transform().SetLocalPosition(restPosition_ + offset);
    shake_ = std::max(0.0f, shake_ - shake_ * std::clamp(shakeDecay * dt, 0.0f, 1.0f));
    if (shake_ < 1e-4f) shake_ = 0;
  } else {
    transform().SetLocalPosition(restPosition_);
  }
}

}  // namespace ash::fps
