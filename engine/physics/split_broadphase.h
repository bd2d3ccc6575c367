#pragma once
// The broadphase of a PhysicsWorld: two bounding-volume trees, one for the objects the simulation
// moves (dynamic rigid bodies, "active") and one for everything else (static colliders, triggers,
// kinematic bodies, "passive").
//
// Only pairs with at least one active object are ever needed (a passive pair is never simulated,
// triggers are answered by contact tests), so pairs are looked for only there: an active object
// that moves is tested against both trees, a passive one only against the active tree. A crowd of
// animated limb colliders therefore costs one small-tree test per moved limb instead of a search
// through every nearby limb. Rays and box tests see both trees.
//
// A proxy's tree is chosen when it is created, from its btCollisionObject
// (isStaticOrKinematicObject()); an object that changes kind is removed and added again.
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

namespace ash {

class SplitBroadphase : public btBroadphaseInterface {
 public:
  SplitBroadphase();
  ~SplitBroadphase() override;
  SplitBroadphase(const SplitBroadphase&) = delete;
  SplitBroadphase& operator=(const SplitBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  // Drops the pairs whose (margin-grown) volumes no longer overlap and tidies the trees.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  // While set, rayTest hands candidates over nearest first and stops at the first one that starts
  // beyond *cutoff (a fraction of the ray, kept current by a closest-hit callback). Unset, every
  // candidate is handed over (all-hits queries).
  void SetRayCutoff(const btScalar* cutoff) { rayCutoff_ = cutoff; }

  int activeCount() const { return trees_[kActive].m_leaves; }
  int passiveCount() const { return trees_[kPassive].m_leaves; }

  struct Proxy;

 private:
  static constexpr int kActive = 0;
  static constexpr int kPassive = 1;

  void FindPairs(Proxy& proxy);

  struct RayCandidate {
    float entry;  // distance along the ray to the proxy's box
    btBroadphaseProxy* proxy;
  };
  std::vector<RayCandidate> rayCandidates_;
  const btScalar* rayCutoff_ = nullptr;

  btDbvt trees_[2];
  btHashedOverlappingPairCache pairs_;
  btNodeStack rayStack_, pairStack_, aabbStack_;  // reused traversal stacks (no query re-enters)
  int nextUid_ = 1;
};

}  // namespace ash
