#include "engine/physics/split_broadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace ash {

namespace {

// Leaf volumes grow by this much when they must move, so small motions change nothing in the
// tree and look for no pairs. Metres. Dynamic bodies use the value of Bullet's own tree
// broadphase; the passive tree is mostly animated limbs (a few centimetres a frame), which with
// a wider margin are re-inserted every few frames instead of every frame. Only candidate sets
// grow: rays and contacts are still tested against the exact shapes.
constexpr btScalar kActiveMargin = btScalar(0.05);
constexpr btScalar kPassiveMargin = btScalar(0.15);

}  // namespace

struct SplitBroadphase::Proxy : btBroadphaseProxy {
  Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
      : btBroadphaseProxy(aabbMin, aabbMax, userPtr, group, mask) {}
  btDbvtNode* leaf = nullptr;
  int tree = 0;
};

SplitBroadphase::SplitBroadphase() = default;

SplitBroadphase::~SplitBroadphase() {
  // The collision world removes its objects first; anything left over is freed here.
  struct Free : btDbvt::ICollide {
    void Process(const btDbvtNode* n) override { delete static_cast<Proxy*>(n->data); }
  } freeLeaf;
  for (btDbvt& t : trees_)
    if (t.m_root) btDbvt::enumLeaves(t.m_root, freeLeaf);
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                void* userPtr, int group, int mask, btDispatcher*) {
  auto* p = new Proxy(aabbMin, aabbMax, userPtr, group, mask);
  p->m_uniqueId = nextUid_++;
  const auto* obj = static_cast<const btCollisionObject*>(userPtr);
  p->tree = (obj && !obj->isStaticOrKinematicObject()) ? kActive : kPassive;
  p->leaf = trees_[p->tree].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
  FindPairs(*p);
  return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  trees_[p->tree].remove(p->leaf);
  pairs_.removeOverlappingPairsContainingProxy(p, dispatcher);
  delete p;
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher*) {
  auto* p = static_cast<Proxy*>(proxy);
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (trees_[p->tree].update(p->leaf, volume, p->tree == kActive ? kActiveMargin : kPassiveMargin)) FindPairs(*p);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

namespace {

struct PairCollector : btDbvt::ICollide {
  btBroadphaseProxy* self = nullptr;
  btOverlappingPairCache* pairs = nullptr;
  void Process(const btDbvtNode* n) override {
    auto* other = static_cast<btBroadphaseProxy*>(n->data);
    if (other != self) pairs->addOverlappingPair(self, other);  // the pair filter decides
  }
};

}  // namespace

void SplitBroadphase::FindPairs(Proxy& p) {
  PairCollector collect;
  collect.self = &p;
  collect.pairs = &pairs_;
  const btDbvtVolume& volume = p.leaf->volume;
  if (trees_[kActive].m_root) trees_[kActive].collideTVNoStackAlloc(trees_[kActive].m_root, volume, pairStack_, collect);
  if (p.tree == kActive && trees_[kPassive].m_root)
    trees_[kPassive].collideTVNoStackAlloc(trees_[kPassive].m_root, volume, pairStack_, collect);
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  // Candidates are gathered from both trees, then handed over nearest entry first. With a cutoff
  // (a closest-hit query) the walk ends at the first candidate that starts beyond the best hit so
  // far: a ray through a crowd tests the few bodies in front, not every body on the line.
  struct Gather : btDbvt::ICollide {
    const btBroadphaseRayCallback* cb = nullptr;
    btVector3 from;
    std::vector<RayCandidate>* out = nullptr;
    void Process(const btDbvtNode* leaf) override {
      auto* p = static_cast<btBroadphaseProxy*>(leaf->data);
      // Distance along the ray to the proxy's exact box (the leaf's is margin-grown). A ray that
      // misses the box cannot meet the shape inside it.
      const btVector3 bounds[2] = {p->m_aabbMin, p->m_aabbMax};
      btScalar entry = 0;
      if (!btRayAabb2(from, cb->m_rayDirectionInverse, cb->m_signs, bounds, entry, 0, cb->m_lambda_max)) return;
      out->push_back({float(std::max(btScalar(0), entry)), p});
    }
  } gather;
  gather.cb = &rayCallback;
  gather.from = rayFrom;
  rayCandidates_.clear();
  gather.out = &rayCandidates_;
  for (btDbvt& t : trees_)
    if (t.m_root)
      t.rayTestInternal(t.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                        rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, gather);
  if (!rayCutoff_) {
    for (const RayCandidate& c : rayCandidates_) rayCallback.process(c.proxy);
    return;
  }
  std::sort(rayCandidates_.begin(), rayCandidates_.end(),
            [](const RayCandidate& a, const RayCandidate& b) { return a.entry < b.entry; });
  for (const RayCandidate& c : rayCandidates_) {
    if (btScalar(c.entry) > *rayCutoff_ * rayCallback.m_lambda_max) break;
    rayCallback.process(c.proxy);
  }
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  struct Tester : btDbvt::ICollide {
    btBroadphaseAabbCallback* cb = nullptr;
    void Process(const btDbvtNode* leaf) override { cb->process(static_cast<btBroadphaseProxy*>(leaf->data)); }
  } tester;
  tester.cb = &callback;
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (btDbvt& t : trees_)
    if (t.m_root) t.collideTVNoStackAlloc(t.m_root, bounds, aabbStack_, tester);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  btBroadphasePairArray& pairs = pairs_.getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
    auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
    if (Intersect(a->leaf->volume, b->leaf->volume)) {
      ++i;
      continue;
    }
    pairs_.removeOverlappingPair(a, b, dispatcher);  // the last pair takes slot i
  }
  for (btDbvt& t : trees_)
    if (t.m_root) t.optimizeIncremental(1 + t.m_leaves / 100);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtVolume bounds;
  bool any = false;
  for (const btDbvt& t : trees_) {
    if (!t.m_root) continue;
    if (!any) bounds = t.m_root->volume;
    else Merge(bounds, t.m_root->volume, bounds);
    any = true;
  }
  if (!any) bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

}  // namespace ash
