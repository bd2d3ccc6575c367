/*
 * Turns the frame's input into attempts and activities on the player's event handler, and moves
 * what the player sees in answer. Input is read in Update; look recoil, camera and weapon model
 * settle in LateUpdate. The components find their event handler when they first need it, mostly
 * through LocalPlayerEvents, so a player may be made after them. PlayerCamera puts itself in the
 * kit, and ViewModel takes the view to follow from there. Recoil, zoom, shake and lag share one
 * scheme: a clamped fraction of the remaining distance is covered each frame.
 */
#include "kits/fps/player.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/damage.h"
#include "kits/fps/effects.h"
#include "kits/fps/weapons.h"

namespace ash::fps {

PlayerEventHandler* LocalPlayerEvents(World& world) {
  PlayerDamageHandler* p = Kit::Of(world).localPlayer.get();
  // A local player without an event handler of its own also falls through to the search of the
  // whole world.
  if (p)
    if (PlayerEventHandler* e = p->gameObject().GetComponent<PlayerEventHandler>()) return e;
  return world.FindObjectOfType<PlayerEventHandler>();
}

// --- PlayerInput ---

PlayerEventHandler* PlayerInput::Player() {
  // Looked up again while the reference is empty, so a player that appears later is still found.
  if (!player)
    if (PlayerEventHandler* p = LocalPlayerEvents(world())) player = p->self<PlayerEventHandler>();
  return player.get();
}

void PlayerInput::OnEnable() {
  // Hooks are added under `this` as owner and remembered in hooked_, so OnDisable unhooks these
  // same buttons even if the public fields have been changed since.
  auto hook = [this](const Ref<Button>& b, std::function<void()> fn) {
    if (Button* btn = b.get()) {
      btn->onClick.Add(this, std::move(fn));
      hooked_.push_back(b);
    }
  };
  hook(reloadButton, [this] { ReloadPressed(); });
  hook(zoomButton, [this] { ZoomPressed(); });
  // The index is captured by value because the click comes after the loop has ended. Entry 0
  // selects weapon 1.
  for (size_t i = 0; i < weaponButtons.size(); ++i) hook(weaponButtons[i], [this, i] { WeaponPressed(int(i) + 1); });
}

void PlayerInput::OnDisable() {
  for (const Ref<Button>& b : hooked_)
    if (Button* btn = b.get()) btn->onClick.Remove(this);
  hooked_.clear();
  // Once disabled, no Update would notice the release, so a held trigger is let go here.
  if (fireWasHeld_) FireReleased();
  fireWasHeld_ = false;
}

void PlayerInput::Update() {
  const InputState& in = Kit::Of(world()).input;
  const Button* fb = fireButton.get();
  // A button that is hidden or made non-interactable in mid-press counts as released, which ends
  // the attack on the next Update.
  const bool held = in.fireHeld || (fb && fb->pressed && fb->interactable && fb->isActiveAndEnabled());
  // Works on changes, not on the state: a start that is refused is not tried again here until the
  // trigger has been released and pressed anew.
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
  // Asks the activity rather than keeping a flag, so the toggle stays right when something else
  // has ended the zoom.
  if (p->zoom.Active()) p->zoom.TryStop();
  else p->zoom.TryStart();
}
void PlayerInput::WeaponPressed(int number) {
  if (PlayerEventHandler* p = Player()) p->setWeapon.TryStart(number);
}

// --- PlayerLook ---

void PlayerLook::Start() {
  // Takes over the heading the object was placed with; otherwise the first Apply would snap it to
  // yaw 0.
  yaw = transform().localEulerAngles().y;
  Apply();
}

void PlayerLook::AddLook(float yawDegrees, float pitchDegrees) {
  // A NaN let in here would stay in yaw for good, since each later value is built on the last.
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  // Keeps yaw small so that float precision does not fade over a long session: 350 + 20 becomes
  // 10. fmod keeps the sign, so yaw may also be negative.
  yaw = std::fmod(yaw + yawDegrees, 360.0f);
  pitch = std::clamp(pitch - pitchDegrees, pitchLimits.x, pitchLimits.y);  // drag up looks up
  Apply();
}

// The kick is kept apart from yaw and pitch, so recovery brings the view back to where the player
// was aiming.
void PlayerLook::AddRecoil(const Vec2& kick) {
  recoil_ += kick;
  Apply();
}

void PlayerLook::LateUpdate() {
  if (recoil_ != Vec2(0)) {
    // At 60 frames per second and a recovery of 8, about 13% of the kick goes each frame. The
    // clamp stops a long frame from overshooting to the other side.
    const float f = std::clamp(recoilRecovery * time().deltaTime, 0.0f, 1.0f);
    recoil_ -= recoil_ * f;
    // A fractional decay does not reach zero by itself, so the last thousandth of a degree is
    // dropped.
    if (glm::length(recoil_) < 1e-3f) recoil_ = Vec2(0);
  }
  Apply();
}

void PlayerLook::Apply() {
  transform().SetLocalRotation(QuatFromEuler(Vec3(0, yaw + recoil_.y, 0)));
  // Smaller pitch looks up, so an upward kick is subtracted. Only the sum is clamped: pitch -79
  // with a kick of 3 shows -80, and pitch itself stays -79.
  const float p = std::clamp(pitch - recoil_.x, pitchLimits.x, pitchLimits.y);
  for (const Ref<GameObject>& pivot : pitchPivots)
    if (GameObject* g = pivot.get()) g->transform().SetLocalRotation(QuatFromEuler(Vec3(p, 0, 0)));
}

// --- TouchLook ---

void TouchLook::Update() {
  const InputState& in = Kit::Of(world()).input;
  if (!in.lookDragging) return;
  // Raised before the look is resolved, so listeners hear of the drag even when there is no look
  // to turn or the sensitivity is 0.
  onDrag.Invoke();
  if (!look)
    if (PlayerEventHandler* p = LocalPlayerEvents(world()))
      if (PlayerLook* l = p->gameObject().GetComponent<PlayerLook>()) look = l->self<PlayerLook>();
  // With the default settings a drag of 10 pixels turns the view 10 * 0.1 * 2 = 2 degrees.
  if (PlayerLook* l = look.get())
    l->AddLook(in.lookDelta.x * rotationSensitivity.x * degreesPerPixel,
               in.lookDelta.y * rotationSensitivity.y * degreesPerPixel);
}

// --- PlayerCamera ---

void PlayerCamera::Awake() {
  Kit& kit = Kit::Of(world());
  // A camera already in the kit is kept; a later one does not replace it.
  if (!kit.camera) kit.camera = self<PlayerCamera>();
}

PlayerEventHandler* PlayerCamera::Player() {
  if (!player) {
    // The handler above the camera wins over the local player's, so a camera on another body
    // follows that body.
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
  // The raw pointer may outlive the handler. The token tells OnDisable whether it can still be
  // used.
  hookedToken_ = p->lifeToken();
  p->zoom.AddStartCondition(this, [] { return true; });
  // Takes the larger strength instead of adding: blasts of 0.05 and 0.08 together shake by 0.08.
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
  // Zooming from 60 to 30 at speed 10 and 60 frames per second covers a sixth of the way in the
  // first frame, giving 55.
  fieldOfView += (target - fieldOfView) * std::clamp(zoomSpeed * dt, 0.0f, 1.0f);
  if (std::abs(fieldOfView - target) < 0.01f) fieldOfView = target;

  // The rest position is taken once, on the first LateUpdate, so set-up code can still place the
  // camera before that. Later moves of its local position are overwritten below.
  if (!rest_) {
    restPosition_ = transform().localPosition();
    rest_ = true;
  }
  if (shake_ > 0) {
    phase_ += dt * shakeFrequency * 6.2831853f;
    // Deterministic jolt (it must not draw from the game's random sequence).
    const Vec3 offset(std::sin(phase_) * shake_, std::sin(phase_ * 1.7f + 1.3f) * shake_, 0);
    // Offset from the rest position, not from the current one, so jolts do not add up into a
    // drift.
    transform().SetLocalPosition(restPosition_ + offset);
    shake_ = std::max(0.0f, shake_ - shake_ * std::clamp(shakeDecay * dt, 0.0f, 1.0f));
    if (shake_ < 1e-4f) shake_ = 0;
  } else {
    transform().SetLocalPosition(restPosition_);
  }
}

// --- ViewModel ---

namespace {
float Ease(float t) {  // [0, 1] -> [0, 1], fast out, gentle in
  t = std::clamp(t, 0.0f, 1.0f);
  // Cubic: half the time already gives 1 - 0.125 = 0.875 of the way.
  return 1 - (1 - t) * (1 - t) * (1 - t);
}
// 0 up to a, 1 from b on, with a level start and end between them; a and b must differ. Smooth(0,
// 0.2, 0.1) is 0.5.
float Smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
// Brings an angle into [-180, 180): 190 becomes -170. fmod keeps the sign, hence the correction
// for negative results.
float WrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}
// Where a grenade hand swings in a throw: wound back, then out ahead and up out of view.
constexpr float kWindUpSeconds = 0.12f, kSwingSeconds = 0.18f;
const Vec3 kWindUpOffset{0.03f, 0.06f, -0.08f}, kSwingOffset{-0.12f, 0.3f, 0.4f};
}  // namespace

// A xorshift generator: its state must not be 0, or it would stay 0. The upper 24 bits divided by
// 2^23 give [0, 2), shifted to [-1, 1).
float ViewModel::NextJitter() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1u << 23) - 1.0f;
}

void ViewModel::OnEnable() {
  weapon_ = {};
  if (Weapon* w = gameObject().GetComponentInParent<Weapon>()) weapon_ = w->self<Weapon>();
  kick_ = 0;
  raiseAge_ = 0;
  reloadAge_ = 0;
  // Far above the 1e8 tested in LateUpdate, which stands for no throw to show.
  throwAge_ = 1e9f;
  lag_ = Vec2(0);
  haveLast_ = false;
  seenShots_ = seenThrows_ = -1;  // read on the first follow: earlier shots do not kick
  // Poses the model at once, so it does not show for a frame where it was last left.
  LateUpdate();
}

void ViewModel::LateUpdate() {
  PlayerCamera* pc = Kit::Of(world()).camera.get();
  if (!pc) return;
  const Transform& cam = pc->transform();
  if (Camera* c = pc->gameObject().GetComponent<Camera>(); c && c->overlayFieldOfView <= 0)
    c->overlayFieldOfView = pc->normalFov;  // the model keeps its size while the view zooms
  if (!weapon_)
    if (Weapon* w = gameObject().GetComponentInParent<Weapon>()) weapon_ = w->self<Weapon>();
  Weapon* w = weapon_.get();
  // Both casts give null for a missing weapon or one of another kind, and the matching steps below
  // are then skipped.
  auto* shooter = dynamic_cast<WeaponShooter*>(w);
  auto* thrower = dynamic_cast<GrenadeThrower*>(w);
  const float dt = std::max(0.0f, time().deltaTime), now = time().time;

  if (shooter) {
    const int shots = shooter->shotsFired();
    // Shots are noticed by the counter changing between frames. Several in one frame add up to 3
    // kicks, capped at 1.5 in total, but call OnShot once.
    if (seenShots_ >= 0 && shots != seenShots_) {
      kick_ = std::min(kick_ + float(std::clamp(shots - seenShots_, 1, 3)), 1.5f);
      OnShot(cam);
    }
    seenShots_ = shots;
  }
  if (thrower) {
    if (seenThrows_ >= 0 && thrower->throwsMade() != seenThrows_) throwAge_ = 0;
    seenThrows_ = thrower->throwsMade();
  }
  kick_ -= kick_ * std::clamp(kickRecovery * dt, 0.0f, 1.0f);
  raiseAge_ += dt;
  throwAge_ += dt;
  reloadAge_ = shooter && shooter->reloading() ? reloadAge_ + dt : 0.0f;
  const PlayerEventHandler* events = w ? w->player() : nullptr;
  zoom_ += ((events && events->zoom.Active() ? 1.0f : 0.0f) - zoom_) * std::clamp(10 * dt, 0.0f, 1.0f);

  // Turning: the model trails the view and springs back.
  const Quat camRotation = cam.rotation();
  if (haveLast_) {
    // The turn since the last frame, in the earlier view's own axes. Wrapping makes a small turn
    // reported as 359 degrees count as -1.
    const Vec3 turn = EulerFromQuat(glm::inverse(lastCamRotation_) * camRotation);
    lag_ += Vec2(-WrapDegrees(turn.y), WrapDegrees(turn.x)) * lagPerDegree;
  }
  lastCamRotation_ = camRotation;
  haveLast_ = true;
  lag_ -= lag_ * std::clamp(9 * dt, 0.0f, 1.0f);
  // Limits the trail to 3 cm, which the default 0.002 per degree reaches at a 15-degree turn.
  if (glm::length(lag_) > 0.03f) lag_ = glm::normalize(lag_) * 0.03f;

  // How far the model is lowered out of view [0, 1]: equipping, and a grenade hand after a throw.
  float lower = 1 - Ease(raiseSeconds > 0 ? raiseAge_ / raiseSeconds : 1.0f);
  Vec3 throwOffset(0.0f), throwEuler(0.0f);
  if (thrower && throwAge_ < 1e8f) {
    const float swingEnd = kWindUpSeconds + kSwingSeconds;
    if (throwAge_ < kWindUpSeconds) {
      const float a = Ease(throwAge_ / kWindUpSeconds);
      throwOffset = kWindUpOffset * a;
      throwEuler = Vec3(-35, 0, 10) * a;
    } else if (throwAge_ < swingEnd) {
      // Starts from the pose the wind-up ended in (pitch -35, roll 10) and ends at pitch 60, roll
      // 0, so there is no jump between the phases.
      const float a = Smooth(0, 1, (throwAge_ - kWindUpSeconds) / kSwingSeconds);
      throwOffset = kWindUpOffset + (kSwingOffset - kWindUpOffset) * a;
      throwEuler = Vec3(-35 + 95 * a, 0, 10 - 10 * a);
    } else {
      // Out of the hand: the next grenade comes up once another may be thrown.
      const float again = std::max(thrower->throwInterval, swingEnd);
      // Fully lowered until `again`, then raised like a fresh weapon. The larger value wins, so an
      // equip still under way is not cut short.
      lower = std::max(lower, throwAge_ < again ? 1.0f : 1 - Ease((throwAge_ - again) / std::max(raiseSeconds, 0.01f)));
    }
  }
  // Reloading: tilted down and in, with a slap when the new magazine goes home.
  float dip = 0, slap = 0;
  if (shooter && reloadAge_ > 0) {
    const float phase = reloadAge_ / std::max(shooter->reloadDuration, 0.1f);
    // Goes down in the first fifth of the reload, holds, and comes back up in the last fifth.
    dip = Smooth(0, 0.2f, phase) * (1 - Smooth(0.8f, 1.0f, phase));
    const float d = (phase - 0.6f) / 0.05f;
    // A short bump centred on 60% of the reload; at 65% it has fallen to about 0.37.
    slap = std::exp(-d * d);
  }
  const float sway = swayMetres * (1 - 0.7f * zoom_);
  // The vertical sway runs at twice the rate and half the size, tracing a flat figure of eight.
  // Full zoom pulls the model 30% towards the centre line: x 0.2 becomes 0.14.
  Vec3 pos = restPosition + Vec3(lag_.x, lag_.y, 0) +
             Vec3(std::sin(now * 1.1f) * sway, std::sin(now * 2.2f) * sway * 0.5f, 0) +
             Vec3(0, -0.24f, -0.05f) * lower + Vec3(0, -0.045f, 0) * dip + Vec3(0, 0.012f, 0) * slap +
             Vec3(0, 0.004f, -kickBack) * kick_ + Vec3(-0.3f * restPosition.x, -0.02f, 0) * zoom_ + throwOffset;
  Vec3 euler = restEuler + Vec3(-kickPitch * kick_ + 40 * lower + 12 * dip, 0, 24 * dip) + throwEuler;
  posePosition_ = pos;
  poseEuler_ = euler;
  transform().SetPosition(cam.position() + camRotation * pos);
  transform().SetRotation(camRotation * QuatFromEuler(euler));
  if (GameObject* m = muzzle.get()) {
    // Read after the new pose is set, so a muzzle parented to the model gives this frame's
    // position.
    const Vec3 at = m->transform().position() + transform().forward() * followAhead;
    for (const Ref<GameObject>& f : followMuzzle)
      if (GameObject* g = f.get()) g->transform().SetPosition(at);
  }
}

void ViewModel::OnShot(const Transform& cam) {
  auto* shooter = dynamic_cast<WeaponShooter*>(weapon_.get());
  // The flash never looks the same twice: turned about the barrel, a little larger or smaller.
  if (GameObject* flash = shooter ? shooter->muzzleFlash.get() : nullptr) {
    // 180 times the jitter covers the full circle; the scale lies between 0.8 and 1.2.
    flash->transform().SetLocalRotation(QuatFromEuler(Vec3(0, 0, 180 * NextJitter())));
    flash->transform().SetLocalScale(Vec3(1 + 0.2f * NextJitter()));
  }
  ShotEffects& fx = ShotEffects::Of(world());
  if (GameObject* m = muzzle.get(); m && tracers) {
    // Without a laser hit the tracer heads for a point 60 m straight ahead of the camera.
    Vec3 aim = cam.position() + cam.forward() * 60.0f;
    if (!crosshair_)
      if (Crosshair* c = world().FindObjectOfType<Crosshair>()) crosshair_ = c->self<Crosshair>();
    if (const Crosshair* c = crosshair_.get(); c && c->laserHasHit) aim = c->laserHitPoint;
    fx.Tracer(m->transform().position(), aim);
  }
  if (GameObject* port = ejectionPort.get())
    fx.Casing(port->transform().position(), transform().right(), transform().up(), transform().rotation(), casingScale);
}

}  // namespace ash::fps
