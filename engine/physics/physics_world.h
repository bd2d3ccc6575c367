#pragma once
// The physics of one World, on Bullet: get it with world.GetOrAddSystem<PhysicsWorld>().
//
// Each fixed step (World::FixedStep, fixedDeltaTime seconds):
//   1. colliders and kinematic bodies take their transforms' poses (only those that moved),
//      dynamic bodies moved by their transform are teleported, rigid body fields are applied;
//   2. Bullet steps once by dt, gravity -9.81 m/s² along y;
//   3. dynamic bodies write their pose back into their transforms;
//   4. contacts are reported, after the step, to the components of the collider's object and
//      of its rigid body's object (each once): OnCollisionEnter when two solid colliders start
//      touching (at least one of them on a dynamic body), OnTriggerEnter when a collider first
//      overlaps a trigger, OnTriggerStay once per trigger/collider pair per step while it
//      overlaps. Triggers report any collider, with or without a rigid body. Destroyed,
//      inactive and disabled components get nothing.
//
// Queries (Physics::Raycast ...) see colliders where their transforms were at the start of the
// current frame phase (fixed step, Update, animation, LateUpdate, render): the first query of a
// phase syncs moved colliders. Code that moves a collider and queries it within the same phase,
// or outside the frame loop, calls SyncTransforms() in between.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace ash {

// The other side of a collision, as the receiving component sees it.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // its rigid body, or nullptr
  GameObject* gameObject = nullptr;  // its rigid body's object if it has one, else its own
  Transform* transform = nullptr;    // transform of gameObject
  Vec3 point{0.0f};                  // a contact point, world space
  Vec3 normal{0.0f};                 // unit, from the other collider towards the receiver
  Vec3 relativeVelocity{0.0f};       // receiver's velocity minus the other's, m/s
};

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // unit, surface normal at point
  float distance = 0; // metres from the ray origin
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's own transform (a limb, not its rigid body root)
  Rigidbody* rigidbody = nullptr;  // the collider's rigid body, or nullptr
};

// Layer masks are bit sets of GameObject::layer: 1 << 9 is the ground.
namespace Layers {
inline constexpr int kAll = -1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);
// Effect bodies (shot-off limbs and the like): rays, overlap tests and triggers never see a
// collider on this layer, whatever their mask says, so effects cannot change what the game
// hits or detects. Its bodies still collide with the layers the collision matrix allows; by
// default neither with each other nor with kIgnoreRaycast.
inline constexpr int kDebris = 31;
}  // namespace Layers

class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  World& world() const { return world_; }

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);
  // Solid colliders on these two layers pass through each other (triggers still report).
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Brings every registered collider and body to its transform's pose now.
  void SyncTransforms();
  // Steps the simulation once by dt seconds (the fixed step calls this).
  void Simulate(float dt);

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
               bool includeTriggers = false);
  // Every hit along the ray, nearest first, into `out` (cleared first; its storage is reused).
  void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                  std::vector<RaycastHit>& out, bool includeTriggers = false);
  // Colliders touching the sphere, nearest pivot first, into `out` (cleared first).
  void OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& out,
                     bool includeTriggers = false);

  size_t colliderCount() const;
  size_t bodyCount() const;

  // WorldSystem
  void FixedStep(float dt) override;
  void Input() override { ++epoch_; }
  void Animate(float) override { ++epoch_; }
  void Render() override { ++epoch_; }
  void EndFrame() override { ++epoch_; }

  // Used by Collider and Rigidbody.
  void RegisterCollider(Collider& c);
  void UnregisterCollider(Collider& c);
  void RegisterBody(Rigidbody& rb);
  void UnregisterBody(Rigidbody& rb);

  struct Impl;

 private:
  void SyncForQuery();
  void SyncForStep();  // what a step can meet: everything, or nothing without bodies and triggers
  void SyncAfterStep();  // what a step moved: the standalone colliders riding on dynamic bodies

  World& world_;
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  uint64_t epoch_ = 1;        // advances at every frame phase boundary
  uint64_t syncedEpoch_ = 0;  // the epoch of the latest sync
};

// The game's static entry points. Each uses the world's PhysicsWorld.
struct Physics {
  static bool Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit, bool includeTriggers = false);
  // Nearest first.
  static std::vector<RaycastHit> RaycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask, bool includeTriggers = false);
  static std::vector<Collider*> OverlapSphere(World& world, const Vec3& center, float radius, int layerMask,
                                              bool includeTriggers = false);
  static void SyncTransforms(World& world);
};

}  // namespace ash
