/*
 * Backs the per-world kit: guarded physics calls, one-frame input, pause and time scale, plus
 * helpers for rotations, messages and one-shot sounds. The constructor has BindPhysics fill the
 * query callbacks, which the physics methods check before calling. The time methods share two
 * values, the world's clock scale and resumeScale_; SetTimeScale writes the second while paused
 * and the first otherwise.
 */
#include "kits/fps/kit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "kits/fps/damage.h"

namespace ash::fps {

void BindPhysics(Kit& kit);  // physics_binding.cpp

Kit::Kit(World& world) : world_(world) {
  BindPhysics(*this);
}

bool Kit::Raycast(const Vec3& origin, const Vec3& dir, float maxDist, LayerMask mask, RayHit& hit) const {
  if (!physics.raycast) {
    if (!warnedNoPhysics_) log::warn("fps kit: no physics is bound; rays hit nothing");
    warnedNoPhysics_ = true;
    return false;
  }
  const float len = glm::length(dir);
  // The negated comparisons also reject NaN, and the length test protects the division below.
  if (!(len > 1e-6f) || !(maxDist > 0)) return false;
  // A hit without an object counts as a miss, so callers may use hit.object after true.
  return physics.raycast(origin, dir / len, maxDist, mask, hit) && hit.object;
}

std::vector<GameObject*> Kit::OverlapSphere(const Vec3& centre, float radius, LayerMask mask) const {
  if (!physics.overlapSphere || !(radius > 0)) return {};
  return physics.overlapSphere(centre, radius, mask);
}

void Kit::AddForce(GameObject& obj, const Vec3& impulse, const Vec3& atPoint) const {
  if (physics.addForce) physics.addForce(obj, impulse, atPoint);
}

void Kit::EndFrame() {
  // fireHeld and lookDragging are left alone because they describe a state that lasts over frames.
  input.lookDelta = Vec2(0);
  input.reloadPressed = false;
  input.zoomPressed = false;
  input.weaponPressed = 0;
}

void Kit::SetPaused(bool on) {
  // Without this return a second pause would store 0 as the scale to resume with.
  if (on == paused_) return;
  paused_ = on;
  if (on) {
    resumeScale_ = world_.time.timeScale;
    world_.time.timeScale = 0;
  } else {
    world_.time.timeScale = resumeScale_;
  }
}

float Kit::timeScale() const { return world_.time.timeScale; }

void Kit::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0) scale = 0;
  if (paused_) resumeScale_ = scale;
  else world_.time.timeScale = scale;
}

void Kit::FadeTimeScaleStep(float target, float speed) {
  const Time& t = world_.time;
  FadeTimeScaleStep(target, speed, std::min(t.unscaledDeltaTime, t.maximumDeltaTime));
}

void Kit::FadeTimeScaleStep(float target, float speed, float frameSeconds) {
  if (paused_) return;  // a fade must not resume a paused game
  float s = world_.time.timeScale;
  // At speed 0.1 and a 1/60 s frame the fraction is 0.1, so a scale of 1 fading to 0.2 steps to
  // 0.92. The clamp keeps a long frame from overshooting.
  const float fraction = std::clamp(speed * frameSeconds * 60.0f, 0.0f, 1.0f);
  s += (target - s) * fraction;
  if (std::abs(s - target) <= 0.01f) s = target;
  SetTimeScale(s);
}

bool Kit::DamageLocalPlayer(const DamageInfo& info) const {
  PlayerDamageHandler* p = localPlayer.get();
  if (!p) return false;
  p->Damage(info);
  return true;
}

float Kit::LocalPlayerHealth() const {
  const PlayerDamageHandler* p = localPlayer.get();
  return p ? p->health : 0.0f;
}

void Kit::RaiseGlobalEvent(const std::string& name, const std::any& payload) const {
  world_.events.Raise(name, payload);
}

Quat LookRotation(const Vec3& forward, const Vec3& upHint) {
  const float len = glm::length(forward);
  if (!(len > 1e-6f)) return Quat(1, 0, 0, 0);
  const Vec3 dir = forward / len;
  Vec3 up = upHint;
  // A direction almost parallel to the hint would make the cross product below vanish, and
  // normalising it would fail; a floor's straight-up normal therefore uses +z.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  const Vec3 right = glm::normalize(glm::cross(up, dir));  // left-handed: +z forward, +y up, +x right
  const Vec3 realUp = glm::cross(dir, right);
  return glm::quat_cast(glm::mat3(right, realUp, dir));
}

void SendTargetedEvent(GameObject& target, const std::string& name, const std::any& payload) {
  target.BroadcastMessage(name, payload);
}

namespace {
// Removes its object once the clip has played.
struct OneShotSound : Component {};
}  // namespace

void PlayClipAt(World& world, const AudioClipPtr& clip, const Vec3& position, const AudioSource* like, float pitch) {
  if (!clip) return;
  GameObject& o = world.CreateObject("OneShotSound");
  o.transform().SetPosition(position);
  o.AddComponent<OneShotSound>();
  AudioSource* a = o.AddComponent<AudioSource>();
  if (like) {
    a->volume = like->volume;
    a->outputGroup = like->outputGroup;
    a->spatialBlend = like->spatialBlend;
    a->maxDistance = like->maxDistance;
    a->mute = like->mute;
  }
  a->pitch = pitch;
  a->PlayOneShot(clip);
  // Seconds of game time; at pitch 0 (paused) the sound waits with the game.
  const float p = pitch > 0.05f ? pitch : 1.0f;
  // A 2 s clip at pitch 0.5 is removed after 4.1 s; at pitch 0.05 or below the plain length is
  // used, which avoids dividing by zero.
  world.Destroy(o, clip->length() / p + 0.1f);
}

}  // namespace ash::fps
