#pragma once
// A navigation-mesh agent: moves its object over the world's navigation mesh towards a
// destination, in a crowd with every other agent (they keep apart and steer around each other).
//
// The agent moves its transform once per frame, in the animation phase (after Update), by the
// scaled frame time: a time scale of 0 freezes it. Fields are read each frame:
//   speed (m/s), acceleration (m/s²), stoppingDistance (m), isStopped, velocity.
// Once the path left is no longer than stoppingDistance the agent brakes (at `acceleration`)
// and holds there, so it comes to rest inside that distance.
// Assigning `velocity` overrides the agent's motion for that frame (Vec3(0) holds it still);
// `isStopped` brakes it and holds it until cleared, keeping its destination.
// Disabling the component takes the agent out of the crowd and leaves the transform where it
// is; enabling puts it back at the transform's position (snapped onto the mesh) with no path.
#include "engine/core/object.h"

namespace ash {

class NavSystem;

enum class ObstacleAvoidance : uint8_t { None, Low, Medium, Good, High };

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;          // m/s, top speed along the path
  float acceleration = 8.0f;   // m/s², also used to brake
  float angularSpeed = 120.0f; // degrees/s the object turns towards its motion
  float stoppingDistance = 0;  // m: the agent stops once this close (along the path) to the destination
  float radius = 0.5f;         // m, [0.05, 2]
  float height = 2.0f;         // m
  float baseOffset = 0;        // m the object's pivot sits above the mesh
  bool isStopped = false;
  bool updatePosition = true;  // false: the agent simulates but leaves the transform alone
  bool updateRotation = true;
  ObstacleAvoidance obstacleAvoidanceType = ObstacleAvoidance::Low;
  Vec3 velocity{0.0f};         // m/s; written by the agent every frame

  // Snaps the point onto the mesh and plans a path to it. Refused (false, with a log line) when
  // the point is not finite, not near the mesh, not reachable from the agent, or the agent is
  // not on a mesh. Setting the same point again keeps the current path.
  bool SetDestination(const Vec3& target);
  Vec3 destination() const { return destination_; }
  void ResetPath();
  // Moves the agent (and its transform) to the mesh point nearest `position`; keeps no path.
  bool Warp(const Vec3& position);

  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  bool hasPath() const { return hasDestination_ && crowdIndex_ >= 0; }
  bool pathPending() const { return false; }  // paths are planned within the frame that asks
  // Metres left along the path (0 without a path).
  float remainingDistance() const;
  // Where the simulation has the agent, on the mesh.
  Vec3 nextPosition() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  NavSystem* nav_ = nullptr;
  int crowdIndex_ = -1;
  size_t slot_ = 0;  // in NavSystem's agent list
  bool hasDestination_ = false;
  bool parked_ = false;          // arrived: held by a zero velocity request until it drifts away
  bool stopApplied_ = false;     // isStopped as the crowd last saw it
  Vec3 requested_{0.0f};         // what SetDestination was given
  Vec3 destination_{0.0f};       // snapped onto the mesh
  uint64_t destinationRef_ = 0;  // mesh polygon of destination_
  Vec3 writtenPosition_{0.0f};   // transform position the last update wrote
  Vec3 writtenVelocity_{0.0f};
  Vec3 lastRefused_{0.0f};
  bool refusedBefore_ = false;
  bool warnedOffMesh_ = false;
  struct Params {
    float speed, acceleration, radius, height;
    ObstacleAvoidance avoidance;
    bool operator==(const Params&) const = default;
  } applied_{};
};

}  // namespace ash
