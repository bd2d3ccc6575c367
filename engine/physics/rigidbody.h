#pragma once
// A rigid body: makes its object (and the solid colliders on it and on descendants without a
// rigid body of their own) move under forces and gravity, or follow its transform when kinematic.
//
// Fields are read at the next physics step; `velocity` and `angularVelocity` are written back
// after every step, so assigning them overrides the simulation from the next step on. Removing
// the component at run time (World::Destroy(component)) leaves its colliders static.
#include "engine/core/object.h"

namespace ash {

struct BodyState;
class PhysicsWorld;

enum class ForceMode {
  Force,           // newtons, applied over one physics step
  Acceleration,    // m/s², over one step, mass ignored
  Impulse,         // N·s, at once
  VelocityChange,  // m/s, at once, mass ignored
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;          // kg, > 0 (smaller values are raised to 0.001)
  float drag = 0.0f;          // linear damping, [0, 1] per second
  float angularDrag = 0.05f;  // angular damping, [0, 1] per second
  bool useGravity = true;     // -9.81 m/s² along y
  bool isKinematic = false;   // true: moved only by its transform, pushes dynamic bodies
  bool freezeRotation = false;
  Vec3 velocity{0.0f};         // m/s, world space
  Vec3 angularVelocity{0.0f};  // rad/s, world space

  // Accumulated until the next physics step.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // As AddForce at a world point: also turns the body about its pivot.
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  BodyState* state_ = nullptr;  // owned by the PhysicsWorld while registered
  Vec3 pendingForce_{0.0f};     // N, this step
  Vec3 pendingImpulse_{0.0f};   // N·s
  Vec3 pendingTorque_{0.0f};    // N·m
  Vec3 pendingAngularImpulse_{0.0f};
  Vec3 writtenVelocity_{0.0f};  // what the last step wrote into `velocity`
  Vec3 writtenAngularVelocity_{0.0f};
};

}  // namespace ash
