/*
 * Enters colliders into the PhysicsWorld while they are enabled and packs their fields into a
 * ColliderShape, which the physics sync compares with its previous copy to notice edits.
 */
#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace ash {

void Collider::OnEnable() { world().GetOrAddSystem<PhysicsWorld>().RegisterCollider(*this); }

void Collider::OnDisable() {
  // Looked up without creating one, since the PhysicsWorld may already be gone.
  if (PhysicsWorld* p = world().GetSystem<PhysicsWorld>()) p->UnregisterCollider(*this);
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace ash
