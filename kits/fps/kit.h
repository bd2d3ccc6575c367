#pragma once
// The first-person kit's per-world services: physics queries, the platform's input state, the
// time utility (pause, time scale, time-scale fade), the local player and the kit's events.
// One Kit lives in each World (a WorldSystem), created on first use with Kit::Of(world).
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"

namespace ash::fps {

using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
constexpr int kIgnoreRaycastLayer = 2;  // objects on this layer are not hit by the kit's rays
constexpr int kEnemyLayer = 25;         // the zombies' hit colliders

class PlayerDamageHandler;
class PlayerCamera;
struct DamageInfo;

struct RayHit {
  Ref<GameObject> object;  // the object of the collider that was hit
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Transform* transform() const { return object ? &object->transform() : nullptr; }
};

// What the kit needs of physics; bound to the engine's physics module when the build has it,
// replaceable (tests, other back ends). Unbound queries hit nothing.
struct PhysicsQueries {
  // Nearest hit along `dir` (normalised) within maxDist against the layers in mask.
  std::function<bool(const Vec3& origin, const Vec3& dir, float maxDist, LayerMask mask, RayHit& hit)> raycast;
  // Objects whose colliders touch the sphere.
  std::function<std::vector<GameObject*>(const Vec3& centre, float radius, LayerMask mask)> overlapSphere;
  // Pushes the non-kinematic rigid body of `obj` (if any) with an impulse in newton-seconds.
  std::function<void(GameObject& obj, const Vec3& impulse, const Vec3& atPoint)> addForce;
};

// The platform's controls for this frame. Written before Update (the platform's Input phase or
// interface callbacks); the one-frame fields are cleared at the end of every frame.
struct InputState {
  Vec2 lookDelta{0};         // pixels dragged on the look pad this frame (x right, y up)
  bool lookDragging = false; // a finger or the mouse is dragging the look pad
  bool fireHeld = false;     // the attack button or trigger is held
  bool reloadPressed = false;  // one frame
  bool zoomPressed = false;    // one frame; toggles zoom
  int weaponPressed = 0;       // one frame; weapon number to switch to, 0 none
};

class Kit : public WorldSystem {
 public:
  explicit Kit(World& world);
  static Kit& Of(World& w) { return w.GetOrAddSystem<Kit>(); }
  World& world() const { return world_; }

  // --- settings ---
  bool multiplayer = false;  // the kit's own multiplayer mode
  bool isMaster = true;      // this peer is the master of the kit's multiplayer mode
  LayerMask bulletBlockers = kAllLayers & ~LayerBit(kIgnoreRaycastLayer);  // what bullets and aim rays hit

  // --- physics ---
  PhysicsQueries physics;
  bool Raycast(const Vec3& origin, const Vec3& dir, float maxDist, LayerMask mask, RayHit& hit) const;
  std::vector<GameObject*> OverlapSphere(const Vec3& centre, float radius, LayerMask mask) const;
  void AddForce(GameObject& obj, const Vec3& impulse, const Vec3& atPoint) const;

  // --- input ---
  InputState input;
  void EndFrame() override;

  // --- time utility ---
  // Pausing stops the game clock (time scale 0) and remembers the scale to restore on resume.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // The game clock's scale (0 while paused). Setting it while paused changes the scale that
  // resuming restores. Negative values are taken as 0.
  float timeScale() const;
  void SetTimeScale(float scale);
  // One step of the time-scale fade: the scale moves toward `target` by the fraction
  // speed x frameSeconds x 60 of the remaining distance (at most all of it) and snaps to the target
  // once within 0.01. Does nothing while paused. The two-argument form uses this frame's
  // real length (capped like the game clock).
  void FadeTimeScaleStep(float target, float speed);
  void FadeTimeScaleStep(float target, float speed, float frameSeconds);

  // --- players ---
  Ref<PlayerDamageHandler> localPlayer;  // set by the local player's damage handler when it wakes
  Ref<PlayerCamera> camera;              // the first-person camera, set by PlayerCamera
  // The local-player damage entry: hands the record to the local player's damage handler.
  // Returns false when there is no live local player.
  bool DamageLocalPlayer(const DamageInfo& info) const;
  float LocalPlayerHealth() const;  // 0 without a local player

  // --- events ---
  // Global events of the kit ("TransmitKill" ...) go over the world's event bus.
  void RaiseGlobalEvent(const std::string& name, const std::any& payload = {}) const;

 private:
  World& world_;
  bool paused_ = false;
  float resumeScale_ = 1;
  mutable bool warnedNoPhysics_ = false;
};

// The rotation whose forward (+z) is `forward`; identity for a zero vector.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// A targeted event: the named message is delivered to `target` and its descendants; no receiver
// is required. Payloads that name objects are Ref<GameObject> ("SetSource" carries the originator).
void SendTargetedEvent(GameObject& target, const std::string& name, const std::any& payload = {});

// Plays `clip` once at `position` on a short-lived object of its own, with the volume, pitch,
// group and spatial settings of `like` (when given), so that the sound outlives its emitter.
void PlayClipAt(World& world, const AudioClipPtr& clip, const Vec3& position, const AudioSource* like = nullptr,
                float pitch = 1);

}  // namespace ash::fps
