#pragma once
// Colliders: box, sphere and capsule volumes on a scene object. A collider sits on its object's
// layer (GameObject::layer, 0..31) and carries its tag; it takes part in physics only while it is
// active and enabled (it registers in OnEnable and leaves in OnDisable).
//
// A collider belongs to the nearest enabled Rigidbody on its own object or an ancestor
// (`attachedRigidbody()`); the solid colliders of one rigid body form its compound shape. Trigger
// colliders never push anything: they report the colliders inside them (OnTriggerEnter once,
// OnTriggerStay once per physics step). A collider without a rigid body is static but follows
// its transform: moves are picked up before the next physics step or query.
//
// Sizes are in metres in the object's local space and scale with the transform's lossy scale.
#include "engine/core/object.h"

namespace ash {

class Rigidbody;
class PhysicsWorld;
struct ColliderBody;

// What a collider's volume is; compared between syncs to notice edits.
struct ColliderShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};
  Vec3 size{1.0f};     // box: full edge lengths
  float radius = 0.5f; // sphere, capsule
  float height = 2.0f; // capsule: total length including the caps
  int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.0f};  // local offset of the volume from the object's pivot

  // The rigid body this collider moves with, or nullptr (static). Resolved at the latest sync.
  Rigidbody* attachedRigidbody() const { return attached_; }

  void OnEnable() override;
  void OnDisable() override;

  virtual ColliderShape shape() const = 0;

 private:
  friend class PhysicsWorld;
  friend struct ColliderBody;
  ColliderBody* body_ = nullptr;  // owned by the PhysicsWorld while registered
  Rigidbody* attached_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // full edge lengths, local space
  ColliderShape shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the lossy scale
  ColliderShape shape() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // total, caps included; never shorter than 2 * radius
  int direction = 1;    // 0 x, 1 y, 2 z (local axis)
  ColliderShape shape() const override;
};

}  // namespace ash
