/*
 * Sums force and torque requests until the next physics step, and registers the body with the
 * PhysicsWorld while the component is enabled. The mode picks the per-step or the impulse sum;
 * velocity is not touched here.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace ash {

namespace {
float SafeMass(float m) { return std::max(m, 0.001f); }
}  // namespace

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    // Uses the mass at the time of the call: 3 m/s² on 2 kg adds 6 N, even if mass changes before
    // the step.
    case ForceMode::Acceleration: pendingForce_ += force * SafeMass(mass); break;
    case ForceMode::Impulse: pendingImpulse_ += force; break;
    case ForceMode::VelocityChange: pendingImpulse_ += force * SafeMass(mass); break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  AddForce(force, mode);
  // A point at the pivot gives a zero arm, so no torque.
  const Vec3 arm = worldPoint - transform().position();
  const Vec3 torque = glm::cross(arm, force);
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    // AddForce scaled only its own sum; this torque still comes from an acceleration and needs the
    // mass too.
    case ForceMode::Acceleration: pendingTorque_ += torque * SafeMass(mass); break;
    case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
    case ForceMode::VelocityChange: pendingAngularImpulse_ += torque * SafeMass(mass); break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: pendingTorque_ += torque; break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: pendingAngularImpulse_ += torque; break;
  }
}

void Rigidbody::OnEnable() { world().GetOrAddSystem<PhysicsWorld>().RegisterBody(*this); }

void Rigidbody::OnDisable() {
  // Looks the system up without adding one, so disabling never creates a PhysicsWorld.
  if (PhysicsWorld* p = world().GetSystem<PhysicsWorld>()) p->UnregisterBody(*this);
}

}  // namespace ash
