#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/split_broadphase.h"

namespace ash {

namespace {

// btCollisionObject::getUserIndex() tells what the user pointer is.
constexpr int kKindCollider = 1;  // a ColliderBody's own object (static or trigger)
constexpr int kKindBody = 2;      // a BodyState's rigid body (compound of solid colliders)

constexpr float kLongestRay = 1.0e6f;        // metres; longer (or infinite) rays are cut here
constexpr float kTouchDistance = 1.0e-3f;    // contact points closer than this count as touching
constexpr float kTeleportDistance = 1.0e-4f; // metres between the written and the read pose

btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
Vec3 FromBt(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat FromBt(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Mat4& m) {
  float sum = 0;
  for (int c = 0; c < 4; ++c) sum += m[c][0] + m[c][1] + m[c][2];
  return std::isfinite(sum);
}
int LayerBit(int layer) { return layer >= 0 && layer < 32 ? int(1u << unsigned(layer)) : 0; }

// The rotation of a world matrix as a basis, read straight from its columns (no quaternion on the
// way), and its absolute scale (the column lengths). The basis is made orthonormal (x, then y
// square to it, z from both); a mirrored matrix flips x, so the rotation stays proper.
btMatrix3x3 RotationBasis(const Mat4& m, Vec3& absScale) {
  Vec3 x(m[0]), y(m[1]), z(m[2]);
  const float sx = glm::length(x), sy = glm::length(y), sz = glm::length(z);
  absScale = Vec3(sx, sy, sz);
  btMatrix3x3 basis;
  if (sx < 1e-12f || sy < 1e-12f || sz < 1e-12f) {
    basis.setIdentity();
    return basis;
  }
  x /= sx;
  if (glm::dot(glm::cross(x, y), z) < 0) x = -x;
  y = y - x * glm::dot(x, y);
  const float ly = glm::length(y);
  if (ly < 1e-12f) {
    basis.setIdentity();
    return basis;
  }
  y /= ly;
  z = glm::cross(x, y);
  basis.setValue(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return basis;
}

struct PairKey {
  uint64_t a, b;  // collider ids, a < b
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const PairKey& o) const = default;
};

}  // namespace

struct BodyState;

struct ColliderBody {
  // What every sync reads of every collider comes first (two cache lines); the pose and the
  // bounds follow for the colliders that moved.
  Collider* collider = nullptr;
  BodyState* owner = nullptr;  // compound it belongs to
  std::unique_ptr<btCollisionObject> object;  // used while not part of a compound
  std::unique_ptr<btCollisionShape> btShape;
  int layer = 0;
  uint64_t worldStamp = 0;  // the transform's stamp at the latest sync
  bool trigger = false;
  bool inWorld = false;
  bool builtTrigger = false;  // flags the standalone object was added with
  ColliderShape shape;
  // What a moved standalone collider's bounds need, kept here so that a sync reads neither the
  // Bullet shape nor the proxy: a box's half extents without margin and its margin (the values
  // btBoxShape::getAabb works from; other shapes ask the shape), and the proxy's current box.
  bool box = false;
  btScalar boxMargin = 0;
  btVector3 boxHalf{0, 0, 0};
  btVector3 proxyLo{0, 0, 0}, proxyHi{0, 0, 0};
  Mat4 pose{0.0f};  // world matrix at the latest sync
  Vec3 scale{1.0f};  // absolute lossy scale the shape was built with
  int childIndex = -1;
  uint64_t id = 0;
  size_t index = 0;  // in Impl::colliders
  uint64_t stamp = 0;  // query de-duplication
};

struct BodyState {
  Rigidbody* rb = nullptr;
  size_t index = 0;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderBody*> children;
  bool inWorld = false;
  bool dirty = true;  // compound or mass properties need a rebuild
  bool kinematic = false;
  float mass = 1, drag = 0, angularDrag = 0;
  bool useGravity = true, freezeRotation = false;
  Vec3 writtenPosition{0.0f};  // the pose the body and its transform last agreed on
  Quat writtenRotation{1, 0, 0, 0};
};

namespace {

// Contact pairs are only needed where a dynamic body is involved; triggers and queries are
// answered by contact tests, so static/static and trigger pairs never enter the pair cache.
struct PairFilter : btOverlapFilterCallback {
  const std::array<uint32_t, 32>* layerMatrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    const bool dynamic0 = o0->getUserIndex() == kKindBody && !o0->isStaticOrKinematicObject();
    const bool dynamic1 = o1->getUserIndex() == kKindBody && !o1->isStaticOrKinematicObject();
    if (!dynamic0 && !dynamic1) return false;
    if (!o0->hasContactResponse() || !o1->hasContactResponse()) return false;
    const uint32_t g0 = uint32_t(p0->m_collisionFilterGroup), g1 = uint32_t(p1->m_collisionFilterGroup);
    for (uint32_t bits = g0; bits; bits &= bits - 1)
      if ((*layerMatrix)[unsigned(__builtin_ctz(bits))] & g1) return true;
    return false;
  }
};

ColliderBody* ResolveObject(const btCollisionObject* obj, int childIndex) {
  if (!obj) return nullptr;
  if (obj->getUserIndex() == kKindCollider) return static_cast<ColliderBody*>(obj->getUserPointer());
  if (obj->getUserIndex() != kKindBody) return nullptr;
  auto* b = static_cast<BodyState*>(obj->getUserPointer());
  if (childIndex >= 0 && size_t(childIndex) < b->children.size()) return b->children[size_t(childIndex)];
  return b->children.size() == 1 ? b->children[0] : nullptr;
}

ColliderBody* ResolveRayHit(const btCollisionWorld::LocalRayResult& r) {
  int child = -1;
  if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
  return ResolveObject(r.m_collisionObject, child);
}

// Queries never see the debris layer (a body counts by the layers of its colliders).
constexpr int kQueryableLayers = ~(1 << Layers::kDebris);

bool ProxyPasses(const btBroadphaseProxy* p, int layerMask, bool includeTriggers) {
  if ((p->m_collisionFilterGroup & layerMask & kQueryableLayers) == 0) return false;
  if (includeTriggers) return true;
  auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  return o->getUserIndex() != kKindCollider || o->hasContactResponse();
}

bool ColliderPasses(const ColliderBody* cb, int layerMask, bool includeTriggers) {
  return cb && (LayerBit(cb->layer) & layerMask & kQueryableLayers) && (includeTriggers || !cb->trigger);
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
  int mask = -1;
  bool triggers = false;
  ColliderBody* hit = nullptr;
  btVector3 normal{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* p) const override { return ProxyPasses(p, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderBody* cb = ResolveRayHit(r);
    if (!ColliderPasses(cb, mask, triggers)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = cb;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct AllRay : btCollisionWorld::RayResultCallback {
  int mask = -1;
  bool triggers = false;
  Vec3 from{0}, to{0};
  float length = 0;
  std::vector<RaycastHit>* out = nullptr;
  bool needsCollision(btBroadphaseProxy* p) const override { return ProxyPasses(p, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderBody* cb = ResolveRayHit(r);
    if (!ColliderPasses(cb, mask, triggers)) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    const float f = float(r.m_hitFraction);
    h.point = from + (to - from) * f;
    h.normal = glm::normalize(FromBt(n));
    h.distance = f * length;
    h.collider = cb->collider;
    h.transform = &cb->collider->transform();
    h.rigidbody = cb->collider->attachedRigidbody();
    out->push_back(h);
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
};

// Collects the colliders touching one object (a trigger or the query sphere).
struct TouchTest : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  int mask = -1;
  bool triggers = true;
  uint64_t stamp = 0;
  std::vector<ColliderBody*>* out = nullptr;
  bool needsCollision(btBroadphaseProxy* p) const override {
    return p->m_clientObject != self && ProxyPasses(p, mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > kTouchDistance) return 0;
    ColliderBody* other = w0->getCollisionObject() == self ? ResolveObject(w1->getCollisionObject(), index1)
                                                           : ResolveObject(w0->getCollisionObject(), index0);
    if (!ColliderPasses(other, mask, triggers) || other->stamp == stamp) return 0;
    other->stamp = stamp;
    out->push_back(other);
    return 0;
  }
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, written through
// when made (4.4 MB resident per world). Pairs exist only where a dynamic body takes part (the
// player, thrown and falling things), so a level uses a few dozen; beyond the pools Bullet
// allocates each one on its own, with the same results.
btDefaultCollisionConstructionInfo CollisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{CollisionPools()};
  btCollisionDispatcher dispatcher{&config};
  SplitBroadphase broadphase;  // pairs only where a dynamic body takes part
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  std::array<uint32_t, 32> layerMatrix{};

  std::vector<std::unique_ptr<ColliderBody>> colliders;
  // The same colliders' components, index for index: what a step polls when nothing can touch
  // a standalone collider reads only these (their trigger flags), not the records.
  std::vector<Collider*> components;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<ColliderBody*> pendingResolve;
  bool resolveAll = false;
  bool structureDirty = false;  // something registered or left since the latest sync

  // The few colliders a step looks at beyond the bodies, in the order of `colliders` (so that
  // reports come in the same order as from a walk of all of them): standalone triggers, and
  // standalone colliders attached to a rigid body (they follow it after the step). Rebuilt after
  // anything registers, leaves or is resolved again.
  std::vector<ColliderBody*> triggerList, riderList;
  bool listsDirty = true;
  void RefreshLists() {
    if (!listsDirty) return;
    triggerList.clear();
    riderList.clear();
    for (auto& cb : colliders) {
      if (cb->owner || !cb->inWorld) continue;
      if (cb->trigger) triggerList.push_back(cb.get());
      if (cb->collider->attached_) riderList.push_back(cb.get());
    }
    listsDirty = false;
  }
  uint64_t nextId = 1;
  uint64_t stamp = 0;


  // A sync pass touches every collider's record, component and object: scattered memory that the
  // hardware cannot guess. Asking for them a few colliders ahead keeps large crowds from waiting
  // on each load in turn.
  void PrefetchAhead(size_t i) const {
    constexpr size_t kRecord = 48, kComponent = 32, kObject = 16;
    const size_t n = colliders.size();
    if (i + kRecord < n) __builtin_prefetch(colliders[i + kRecord].get());
    if (i + kComponent < n) __builtin_prefetch(colliders[i + kComponent]->collider);
    if (i + kObject < n) {
      const GameObject& o = colliders[i + kObject]->collider->gameObject();
      __builtin_prefetch(&o);
      __builtin_prefetch(&o.transform().localPosition());
      if (const Transform* parent = o.transform().parent()) __builtin_prefetch(&parent->localPosition());
    }
  }

  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
  std::vector<ColliderBody*> touching;

  struct Contact {
    PairKey key;
    ColliderBody* a;
    ColliderBody* b;
    Vec3 point, normalOnB;  // normal points from b towards a
  };
  std::vector<Contact> contacts;
  std::vector<PairKey> lastCollisionKeys, collisionKeys;
  std::vector<PairKey> lastTriggerKeys, triggerKeys;
  struct TriggerPair {
    PairKey key;
    ColliderBody* trigger;
    ColliderBody* other;
  };
  std::vector<TriggerPair> triggerPairs;

  enum class EventKind : uint8_t { CollisionEnter, TriggerEnter, TriggerStay };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    Vec3 point, normalOnB;
  };
  std::vector<Event> events;
  std::vector<std::pair<Component*, LifeId>> receivers;

  Impl() {
    filter.layerMatrix = &layerMatrix;
    layerMatrix.fill(~0u);
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders are moved by hand (and their bounds updated then); only active objects
    // (dynamic and kinematic bodies) are refreshed by every step.
    dynamics.setForceUpdateAllAabbs(false);
    queryObject.setCollisionShape(&querySphere);
  }

  ~Impl() {
    for (auto& b : bodies)
      if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    for (auto& c : colliders) RemoveStandalone(*c);
  }

  // --- shapes and poses ---

  static std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, const Vec3& absScale) {
    auto fin = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    const Vec3 sc(fin(absScale.x, 1), fin(absScale.y, 1), fin(absScale.z, 1));
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        Vec3 half = glm::abs(s.size * sc) * 0.5f;
        for (int i = 0; i < 3; ++i) half[i] = std::max(fin(half[i], 0.5f), 1e-3f);
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
        return box;
      }
      case ColliderShape::Kind::Sphere: {
        const float r = std::max(fin(std::abs(s.radius) * std::max({sc.x, sc.y, sc.z}), 0.5f), 1e-3f);
        return std::make_unique<btSphereShape>(r);
      }
      case ColliderShape::Kind::Capsule: {
        const int d = std::clamp(s.direction, 0, 2);
        const float side = std::max(sc[(d + 1) % 3], sc[(d + 2) % 3]);
        const float r = std::max(fin(std::abs(s.radius) * side, 0.5f), 1e-3f);
        const float total = fin(std::abs(s.height) * sc[d], 2.0f);
        const float cylinder = std::max(0.0f, total - 2 * r);
        if (d == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
      }
    }
    return std::make_unique<btSphereShape>(0.5f);
  }

  // World pose of a collider's volume (its center offset included) from its world matrix.
  static btTransform VolumePose(const ColliderBody& cb, const Mat4& m, Vec3* absScale = nullptr) {
    Vec3 scale;
    const btMatrix3x3 basis = RotationBasis(m, scale);
    if (absScale) *absScale = scale;
    const Vec3 center = Vec3(m * Vec4(cb.shape.center, 1.0f));
    return btTransform(basis, ToBt(center));
  }

  static void SetShape(ColliderBody& cb, std::unique_ptr<btCollisionShape> shape) {
    cb.btShape = std::move(shape);
    cb.box = cb.btShape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (cb.box) {
      const auto& b = static_cast<const btBoxShape&>(*cb.btShape);
      cb.boxHalf = b.getHalfExtentsWithoutMargin();
      cb.boxMargin = b.getMargin();
    }
  }

  // Reads the collider's transform and parameters; rebuilds the shape when they changed.
  // Returns whether the pose or shape changed.
  bool ReadCollider(ColliderBody& cb, btTransform& pose) {
    const Transform& t = cb.collider->transform();
    const ColliderShape s = cb.collider->shape();
    // An unchanged stamp is an unchanged world matrix: nothing to compare.
    uint64_t stamp = 0;
    const Mat4& m = t.localToWorld(stamp);  // composes what changed
    if (stamp == cb.worldStamp && s == cb.shape && cb.btShape) return false;
    cb.worldStamp = stamp;
    if (m == cb.pose && s == cb.shape && cb.btShape) return false;
    if (!Finite(m)) {  // a broken transform: keep the last good pose (or the origin) instead
      if (!cb.btShape) SetShape(cb, MakeShape(cb.shape, Vec3(1)));
      pose = cb.object ? cb.object->getWorldTransform() : btTransform::getIdentity();
      return false;
    }
    cb.pose = m;
    const bool shapeChanged = !(s == cb.shape);
    cb.shape = s;
    Vec3 scale;
    pose = VolumePose(cb, m, &scale);
    if (!cb.btShape || shapeChanged || glm::any(glm::greaterThan(glm::abs(scale - cb.scale), Vec3(1e-5f)))) {
      cb.scale = scale;
      SetShape(cb, MakeShape(cb.shape, scale));
      if (cb.object) cb.object->setCollisionShape(cb.btShape.get());
      if (cb.owner) cb.owner->dirty = true;
    }
    return true;
  }

  // A standalone collider's bounds after it moved. The broadphase keeps a box that is the exact
  // bounds grown by kBoundsSlack each way; while the exact bounds stay inside it, nothing is
  // written (a walking limb is re-boxed every few frames instead of every frame). Rays and
  // contacts still test the exact shape; only the candidate box is larger.
  static constexpr btScalar kBoundsSlack = btScalar(0.08);  // m
  void UpdateStandaloneBounds(ColliderBody& cb, const btTransform& pose) {
    btVector3 lo, hi;
    if (cb.box) btTransformAabb(cb.boxHalf, cb.boxMargin, pose, lo, hi);  // as btBoxShape::getAabb
    else cb.btShape->getAabb(pose, lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    const btVector3& haveLo = cb.proxyLo;
    const btVector3& haveHi = cb.proxyHi;
    if (haveLo.x() <= lo.x() && haveLo.y() <= lo.y() && haveLo.z() <= lo.z() && hi.x() <= haveHi.x() &&
        hi.y() <= haveHi.y() && hi.z() <= haveHi.z())
      return;
    btBroadphaseProxy* p = cb.object->getBroadphaseHandle();
    if (!p) return;
    const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    cb.proxyLo = lo - slack;
    cb.proxyHi = hi + slack;
    broadphase.setAabb(p, cb.proxyLo, cb.proxyHi, &dispatcher);
  }

  // --- membership ---

  Rigidbody* FindBody(Collider& c) const {
    if (bodies.empty()) return nullptr;
    for (Transform* t = &c.transform(); t; t = t->parent())
      for (const auto& b : bodies)
        if (&b->rb->gameObject() == &t->gameObject()) return b->rb;
    return nullptr;
  }

  void AddStandalone(ColliderBody& cb) {
    if (cb.inWorld && cb.builtTrigger == cb.trigger) return;
    if (cb.inWorld) RemoveStandalone(cb);
    if (!cb.object) {
      cb.object = std::make_unique<btCollisionObject>();
      cb.object->setUserIndex(kKindCollider);
      cb.object->setUserPointer(&cb);
    }
    btTransform pose;
    cb.pose = Mat4(0.0f);  // force a fresh read
    cb.worldStamp = 0;
    ReadCollider(cb, pose);
    cb.object->setCollisionShape(cb.btShape.get());
    cb.object->setWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (cb.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    cb.object->setCollisionFlags(flags);
    cb.object->setActivationState(ISLAND_SLEEPING);  // bounds are refreshed by hand when it moves
    // Only the broadphase knows a standalone collider: rays, contact tests and the step's pairs
    // all find it through its proxy, while the collision world's object list (which every step
    // walks several times over) holds only the rigid bodies. A crowd's limbs cost a step nothing.
    cb.btShape->getAabb(pose, cb.proxyLo, cb.proxyHi);
    cb.object->setBroadphaseHandle(broadphase.createProxy(cb.proxyLo, cb.proxyHi, cb.btShape->getShapeType(),
                                                          cb.object.get(), LayerBit(cb.layer), -1, &dispatcher));
    cb.inWorld = true;
    cb.builtTrigger = cb.trigger;
  }

  void RemoveStandalone(ColliderBody& cb) {
    if (!cb.inWorld) return;
    if (btBroadphaseProxy* p = cb.object->getBroadphaseHandle()) {
      broadphase.destroyProxy(p, &dispatcher);  // drops its pairs (and their manifolds) too
      cb.object->setBroadphaseHandle(nullptr);
    }
    cb.inWorld = false;
  }

  void Resolve(ColliderBody& cb) {
    listsDirty = true;
    Collider& c = *cb.collider;
    cb.trigger = c.isTrigger;
    cb.layer = c.gameObject().layer;
    Rigidbody* rb = FindBody(c);
    c.attached_ = rb;
    BodyState* owner = (rb && !cb.trigger) ? rb->state_ : nullptr;
    if (cb.owner != owner) {
      if (cb.owner) {
        std::erase(cb.owner->children, &cb);
        cb.owner->dirty = true;
      }
      cb.owner = owner;
      if (owner) {
        owner->children.push_back(&cb);
        owner->dirty = true;
      }
    }
    if (cb.owner) RemoveStandalone(cb);
    else AddStandalone(cb);
  }

  void ResolvePending() {
    if (resolveAll) {
      for (auto& cb : colliders) Resolve(*cb);
    } else {
      for (ColliderBody* cb : pendingResolve) Resolve(*cb);
    }
    resolveAll = false;
    pendingResolve.clear();
  }

  // --- bodies ---

  // The body's pose from its transform; a non-finite one reads as the last agreed pose.
  static void RigidPose(const BodyState& b, Vec3& pos, Quat& rot) {
    pos = b.rb->transform().position();
    rot = glm::normalize(b.rb->transform().rotation());
    if (!Finite(pos) || !std::isfinite(rot.w + rot.x + rot.y + rot.z)) {
      pos = b.writtenPosition;
      rot = b.writtenRotation;
    }
  }

  void RebuildBody(BodyState& b, const Vec3& gravity) {
    Rigidbody& rb = *b.rb;
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
    Vec3 pos;
    Quat rot;
    RigidPose(b, pos, rot);
    const btTransform bodyPose(ToBt(rot), ToBt(pos));
    const btTransform toLocal = bodyPose.inverse();
    b.compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
    int group = 0;
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderBody& cb = *b.children[i];
      btTransform pose;
      cb.pose = Mat4(0.0f);
      cb.worldStamp = 0;
      ReadCollider(cb, pose);
      cb.childIndex = int(i);
      b.compound->addChildShape(toLocal * pose, cb.btShape.get());
      group |= LayerBit(cb.layer);
    }
    btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(&b.empty) : b.compound.get();
    b.kinematic = rb.isKinematic;
    b.mass = std::max(rb.mass, 0.001f);
    const float mass = b.kinematic ? 0.0f : b.mass;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
      if (b.children.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
      else shape->calculateLocalInertia(mass, inertia);
    }
    if (!b.body) {
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      b.body = std::make_unique<btRigidBody>(info);
      b.body->setUserIndex(kKindBody);
      b.body->setUserPointer(&b);
    } else {
      b.body->setCollisionShape(shape);
      b.body->setMassProps(mass, inertia);
    }
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setCenterOfMassTransform(bodyPose);
    // A kinematic body carries the velocity of its last move; a body made dynamic starts from
    // the fields instead.
    const Vec3 v = b.kinematic ? Vec3(0) : rb.velocity, w = b.kinematic ? Vec3(0) : rb.angularVelocity;
    b.body->setLinearVelocity(ToBt(v));
    b.body->setAngularVelocity(ToBt(w));
    rb.writtenVelocity_ = rb.velocity;
    rb.writtenAngularVelocity_ = rb.angularVelocity;
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.body->updateInertiaTensor();
    dynamics.addRigidBody(b.body.get(), group, -1);
    b.inWorld = true;
    b.dirty = false;
    b.writtenPosition = pos;
    b.writtenRotation = rot;
    b.drag = -1;  // re-apply every parameter
    ApplyBodyFields(b, gravity);
  }

  void ApplyBodyFields(BodyState& b, const Vec3& gravity) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) return;
    const float mass = std::max(rb.mass, 0.001f);
    if (mass != b.mass) {
      btVector3 inertia(1, 1, 1);
      if (b.children.empty()) inertia *= 0.1f * mass;
      else body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
      b.mass = mass;
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
      body.setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
      b.drag = rb.drag;
      b.angularDrag = rb.angularDrag;
      b.useGravity = !rb.useGravity;  // force the gravity and rotation lines below
      b.freezeRotation = !rb.freezeRotation;
    }
    if (rb.useGravity != b.useGravity) {
      if (rb.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
      } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
      }
      b.useGravity = rb.useGravity;
    }
    if (rb.freezeRotation != b.freezeRotation) {
      body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
      b.freezeRotation = rb.freezeRotation;
    }
  }

  // A kinematic body follows its transform; so do its colliders within the compound.
  void SyncKinematic(BodyState& b) {
    Vec3 pos;
    Quat rot;
    RigidPose(b, pos, rot);
    bool moved = glm::distance(pos, b.writtenPosition) > 0 || rot != b.writtenRotation;
    const btTransform bodyPose(ToBt(rot), ToBt(pos));
    if (moved) {
      b.body->setCenterOfMassTransform(bodyPose);
      b.writtenPosition = pos;
      b.writtenRotation = rot;
    }
    bool childMoved = false;
    const btTransform toLocal = bodyPose.inverse();
    for (ColliderBody* cb : b.children) {
      btTransform pose;
      const bool read = ReadCollider(*cb, pose);
      if (!read && !moved) continue;
      if (b.dirty) return;  // a shape changed: the caller rebuilds
      if (!read) pose = VolumePose(*cb, cb->pose);  // unchanged: ReadCollider left `pose` unset
      b.compound->updateChildTransform(cb->childIndex, toLocal * pose, false);
      childMoved = true;
    }
    if (childMoved) b.compound->recalculateLocalAabb();
    if (moved || childMoved) dynamics.updateSingleAabb(b.body.get());
  }

  // A dynamic body whose transform was moved by game code jumps there.
  void SyncDynamic(BodyState& b) {
    Vec3 pos;
    Quat rot;
    RigidPose(b, pos, rot);
    if (glm::distance(pos, b.writtenPosition) <= kTeleportDistance &&
        std::abs(glm::dot(rot, b.writtenRotation)) >= 1.0f - 1e-6f)
      return;
    b.body->setCenterOfMassTransform(btTransform(ToBt(rot), ToBt(pos)));
    b.writtenPosition = pos;
    b.writtenRotation = rot;
    dynamics.updateSingleAabb(b.body.get());
  }

  void UpdateGroup(BodyState& b) {
    int group = 0;
    for (ColliderBody* cb : b.children) group |= LayerBit(cb->layer);
    if (b.inWorld && b.body->getBroadphaseHandle()) b.body->getBroadphaseHandle()->m_collisionFilterGroup = group;
  }
};

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  impl_->dynamics.setGravity(ToBt(gravity_));
  IgnoreLayerCollision(Layers::kDebris, Layers::kDebris);
  IgnoreLayerCollision(Layers::kDebris, Layers::kIgnoreRaycast);
}

PhysicsWorld::~PhysicsWorld() {
  // Components still registered (a world torn down out of order) must not point at us.
  for (auto& c : impl_->colliders) {
    c->collider->body_ = nullptr;
    c->collider->attached_ = nullptr;
  }
  for (auto& b : impl_->bodies) b->rb->state_ = nullptr;
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!Finite(g)) {
    log::warn("physics: gravity ({}, {}, {}) is not finite; kept ({}, {}, {})", g.x, g.y, g.z, gravity_.x,
              gravity_.y, gravity_.z);
    return;
  }
  gravity_ = g;
  impl_->dynamics.setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log::warn("physics: IgnoreLayerCollision({}, {}): layers are 0..31; ignored", a, b);
    return;
  }
  auto& m = impl_->layerMatrix;
  if (ignore) {
    m[size_t(a)] &= ~(1u << unsigned(b));
    m[size_t(b)] &= ~(1u << unsigned(a));
  } else {
    m[size_t(a)] |= 1u << unsigned(b);
    m[size_t(b)] |= 1u << unsigned(a);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->layerMatrix[size_t(a)] & (1u << unsigned(b))) == 0;
}

void PhysicsWorld::RegisterCollider(Collider& c) {
  if (c.body_) return;
  auto cb = std::make_unique<ColliderBody>();
  cb->collider = &c;
  cb->id = impl_->nextId++;
  cb->index = impl_->colliders.size();
  cb->layer = c.gameObject().layer;
  cb->trigger = c.isTrigger;
  c.body_ = cb.get();
  impl_->pendingResolve.push_back(cb.get());
  impl_->colliders.push_back(std::move(cb));
  impl_->components.push_back(&c);
  impl_->structureDirty = true;
  impl_->listsDirty = true;
}

void PhysicsWorld::UnregisterCollider(Collider& c) {
  ColliderBody* cb = c.body_;
  if (!cb) return;
  if (BodyState* owner = cb->owner) {
    std::erase(owner->children, cb);
    cb->owner = nullptr;
    impl_->RebuildBody(*owner, gravity_);  // the compound must not keep this shape
  }
  impl_->RemoveStandalone(*cb);
  std::erase(impl_->pendingResolve, cb);
  auto& list = impl_->colliders;
  auto& components = impl_->components;
  const size_t i = cb->index;
  if (i + 1 != list.size()) {
    std::swap(list[i], list.back());
    std::swap(components[i], components.back());
    list[i]->index = i;
  }
  list.pop_back();
  components.pop_back();
  c.body_ = nullptr;
  c.attached_ = nullptr;
  impl_->structureDirty = true;
  impl_->listsDirty = true;
}

void PhysicsWorld::RegisterBody(Rigidbody& rb) {
  if (rb.state_) return;
  auto b = std::make_unique<BodyState>();
  b->rb = &rb;
  b->index = impl_->bodies.size();
  rb.state_ = b.get();
  rb.writtenVelocity_ = Vec3(0);  // a velocity set before enabling applies at the first step
  rb.writtenAngularVelocity_ = Vec3(0);
  impl_->bodies.push_back(std::move(b));
  impl_->resolveAll = true;
  impl_->structureDirty = true;
  impl_->listsDirty = true;
}

void PhysicsWorld::UnregisterBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  if (b->inWorld) impl_->dynamics.removeRigidBody(b->body.get());
  b->inWorld = false;
  for (ColliderBody* cb : b->children) cb->owner = nullptr;
  for (auto& cb : impl_->colliders)
    if (cb->collider->attached_ == &rb) cb->collider->attached_ = nullptr;
  auto& list = impl_->bodies;
  const size_t i = b->index;
  if (i + 1 != list.size()) {
    std::swap(list[i], list.back());
    list[i]->index = i;
  }
  list.pop_back();
  rb.state_ = nullptr;
  impl_->resolveAll = true;
  impl_->structureDirty = true;
  impl_->listsDirty = true;
}

void PhysicsWorld::SyncTransforms() {
  Impl& im = *impl_;
  im.ResolvePending();
  const size_t count = im.colliders.size();
  for (size_t i = 0; i < count; ++i) {
    im.PrefetchAhead(i);
    ColliderBody& cb = *im.colliders[i];
    Collider& c = *cb.collider;
    if (c.isTrigger != cb.trigger) im.Resolve(cb);
    const int layer = c.gameObject().layer;
    if (layer != cb.layer) {
      cb.layer = layer;
      if (cb.owner) im.UpdateGroup(*cb.owner);
      else if (cb.inWorld && cb.object->getBroadphaseHandle())
        cb.object->getBroadphaseHandle()->m_collisionFilterGroup = LayerBit(layer);
    }
    if (cb.owner) {
      if (!(c.shape() == cb.shape)) cb.owner->dirty = true;
      continue;
    }
    btTransform pose;
    if (cb.inWorld && im.ReadCollider(cb, pose)) {
      cb.object->setWorldTransform(pose);
      im.UpdateStandaloneBounds(cb, pose);
    }
  }
  for (auto& owned : im.bodies) {
    BodyState& b = *owned;
    if (b.rb->isKinematic != b.kinematic) b.dirty = true;
    if (b.kinematic && !b.dirty) im.SyncKinematic(b);
    if (b.dirty) im.RebuildBody(b, gravity_);
    else if (!b.kinematic) im.SyncDynamic(b);
  }
  im.structureDirty = false;
  syncedEpoch_ = epoch_;
}

void PhysicsWorld::SyncAfterStep() {
  // Only dynamic bodies moved during the step: their compounds moved with them inside Bullet,
  // so what is left to follow are the standalone colliders (triggers) that ride on them.
  Impl& im = *impl_;
  im.RefreshLists();
  for (ColliderBody* rider : im.riderList) {
    ColliderBody& cb = *rider;
    const Rigidbody* rb = cb.collider->attached_;
    if (cb.owner || !cb.inWorld || !rb || !rb->state_ || rb->state_->kinematic) continue;
    btTransform pose;
    if (im.ReadCollider(cb, pose)) {
      cb.object->setWorldTransform(pose);
      im.UpdateStandaloneBounds(cb, pose);
    }
  }
  syncedEpoch_ = epoch_;
}

void PhysicsWorld::SyncForStep() {
  // A step meets a standalone collider (a static one, a limb) only through a rigid body's pairs
  // or a trigger's contact test. With neither in the world, what the standalone colliders' poses,
  // layers and shapes are does not matter to the step, and the next query or step syncs them as
  // a full sync would have (this one leaves the synced epoch where it was). Only the trigger
  // flags are read, from the components alone: a crowd's thousands of limbs then cost a step one
  // small read each instead of their records, objects and transforms.
  Impl& im = *impl_;
  if (im.bodies.empty() && im.pendingResolve.empty() && !im.resolveAll) {
    im.RefreshLists();
    bool trigger = !im.triggerList.empty();
    for (size_t i = 0, n = im.components.size(); i < n && !trigger; ++i) trigger = im.components[i]->isTrigger;
    if (!trigger) return;
  }
  SyncTransforms();
}

void PhysicsWorld::SyncForQuery() {
  if (impl_->structureDirty || epoch_ != syncedEpoch_) SyncTransforms();
}

void PhysicsWorld::FixedStep(float dt) {
  Simulate(dt);
  ++epoch_;
}

void PhysicsWorld::Simulate(float dt) {
  Impl& im = *impl_;
  if (!(dt > 0) || !std::isfinite(dt)) return;
  SyncForStep();

  // Fields and forces of dynamic bodies.
  for (auto& owned : im.bodies) {
    BodyState& b = *owned;
    Rigidbody& rb = *b.rb;
    if (b.kinematic) {
      rb.pendingForce_ = rb.pendingImpulse_ = rb.pendingTorque_ = rb.pendingAngularImpulse_ = Vec3(0);
      continue;
    }
    im.ApplyBodyFields(b, gravity_);
    btRigidBody& body = *b.body;
    if (rb.velocity != rb.writtenVelocity_ && Finite(rb.velocity)) body.setLinearVelocity(ToBt(rb.velocity));
    if (rb.angularVelocity != rb.writtenAngularVelocity_ && Finite(rb.angularVelocity))
      body.setAngularVelocity(ToBt(rb.angularVelocity));
    if (Finite(rb.pendingForce_) && rb.pendingForce_ != Vec3(0)) body.applyCentralForce(ToBt(rb.pendingForce_));
    if (Finite(rb.pendingImpulse_) && rb.pendingImpulse_ != Vec3(0))
      body.applyCentralImpulse(ToBt(rb.pendingImpulse_));
    if (Finite(rb.pendingTorque_) && rb.pendingTorque_ != Vec3(0)) body.applyTorque(ToBt(rb.pendingTorque_));
    if (Finite(rb.pendingAngularImpulse_) && rb.pendingAngularImpulse_ != Vec3(0))
      body.applyTorqueImpulse(ToBt(rb.pendingAngularImpulse_));
    rb.pendingForce_ = rb.pendingImpulse_ = rb.pendingTorque_ = rb.pendingAngularImpulse_ = Vec3(0);
  }

  im.dynamics.stepSimulation(dt, 0, dt);

  // Dynamic bodies write their pose and velocity back.
  bool anyMoved = false;
  for (auto& owned : im.bodies) {
    BodyState& b = *owned;
    if (b.kinematic || !b.inWorld) continue;
    anyMoved = true;
    const btTransform& t = b.body->getWorldTransform();
    const Vec3 pos = FromBt(t.getOrigin());
    const Quat rot = glm::normalize(FromBt(t.getRotation()));
    Transform& tr = b.rb->transform();
    tr.SetPosition(pos);
    tr.SetRotation(rot);
    b.writtenPosition = tr.position();
    b.writtenRotation = glm::normalize(tr.rotation());
    b.rb->velocity = b.rb->writtenVelocity_ = FromBt(b.body->getLinearVelocity());
    b.rb->angularVelocity = b.rb->writtenAngularVelocity_ = FromBt(b.body->getAngularVelocity());
  }
  // Triggers and child colliders of moved bodies follow before contacts are tested.
  if (anyMoved) {
    ++epoch_;
    if (im.structureDirty) SyncTransforms();  // cannot happen within the step; kept for safety
    else SyncAfterStep();
  }

  // Solid contacts from the step's manifolds.
  im.contacts.clear();
  const int manifolds = im.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    const btManifoldPoint* touching = nullptr;
    for (int p = 0; p < m->getNumContacts(); ++p)
      if (m->getContactPoint(p).getDistance() <= kTouchDistance) {
        touching = &m->getContactPoint(p);
        break;
      }
    if (!touching) continue;
    ColliderBody* a = ResolveObject(m->getBody0(), touching->m_index0);
    ColliderBody* b = ResolveObject(m->getBody1(), touching->m_index1);
    if (!a || !b || a == b) continue;
    PairKey key{std::min(a->id, b->id), std::max(a->id, b->id)};
    im.contacts.push_back({key, a, b, FromBt(touching->getPositionWorldOnB()),
                           glm::normalize(FromBt(touching->m_normalWorldOnB))});
  }
  std::sort(im.contacts.begin(), im.contacts.end(),
            [](const Impl::Contact& x, const Impl::Contact& y) { return x.key < y.key; });
  im.collisionKeys.clear();
  im.events.clear();
  for (const Impl::Contact& c : im.contacts) {
    if (!im.collisionKeys.empty() && im.collisionKeys.back() == c.key) continue;
    im.collisionKeys.push_back(c.key);
    if (!std::binary_search(im.lastCollisionKeys.begin(), im.lastCollisionKeys.end(), c.key))
      im.events.push_back({Impl::EventKind::CollisionEnter, c.a->collider->self<Collider>(),
                           c.b->collider->self<Collider>(), c.point, c.normalOnB});
  }
  im.lastCollisionKeys.swap(im.collisionKeys);

  // Triggers: every collider touching each trigger, once per pair.
  im.triggerPairs.clear();
  im.RefreshLists();
  for (ColliderBody* listed : im.triggerList) {
    ColliderBody& trig = *listed;
    if (!trig.trigger || !trig.inWorld) continue;
    im.touching.clear();
    TouchTest test;
    test.self = trig.object.get();
    test.stamp = ++im.stamp;
    test.out = &im.touching;
    im.dynamics.contactTest(trig.object.get(), test);
    for (ColliderBody* other : im.touching) {
      Rigidbody* mine = trig.collider->attachedRigidbody();
      if (mine && other->collider->attachedRigidbody() == mine) continue;  // parts of one body
      im.triggerPairs.push_back({{std::min(trig.id, other->id), std::max(trig.id, other->id)}, &trig, other});
    }
  }
  std::sort(im.triggerPairs.begin(), im.triggerPairs.end(),
            [](const Impl::TriggerPair& x, const Impl::TriggerPair& y) { return x.key < y.key; });
  im.triggerKeys.clear();
  for (const Impl::TriggerPair& p : im.triggerPairs) {
    if (!im.triggerKeys.empty() && im.triggerKeys.back() == p.key) continue;  // two triggers
    im.triggerKeys.push_back(p.key);
    Ref<Collider> a = p.trigger->collider->self<Collider>(), b = p.other->collider->self<Collider>();
    if (!std::binary_search(im.lastTriggerKeys.begin(), im.lastTriggerKeys.end(), p.key))
      im.events.push_back({Impl::EventKind::TriggerEnter, a, b, Vec3(0), Vec3(0)});
    im.events.push_back({Impl::EventKind::TriggerStay, a, b, Vec3(0), Vec3(0)});
  }
  im.lastTriggerKeys.swap(im.triggerKeys);

  // Delivery. Callbacks may disable, destroy or move anything, so every step re-checks.
  auto deliver = [&im](Collider& self, const std::function<void(Component&)>& call) {
    im.receivers.clear();
    auto gather = [&im](GameObject& o) {
      for (auto& comp : o.components()) im.receivers.push_back({comp.get(), comp->lifeId()});
    };
    gather(self.gameObject());
    Rigidbody* rb = self.attachedRigidbody();
    if (rb && &rb->gameObject() != &self.gameObject()) gather(rb->gameObject());
    auto list = std::move(im.receivers);  // a nested delivery may reuse the scratch list
    for (auto& [comp, id] : list) {
      if (!id.alive() || !comp->isActiveAndEnabled() || comp->gameObject().destroyed()) continue;
      call(*comp);
    }
    im.receivers = std::move(list);
  };
  auto events = std::move(im.events);
  im.events.clear();
  for (const Impl::Event& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    switch (e.kind) {
      case Impl::EventKind::TriggerEnter:
        deliver(*a, [&](Component& c) { if (Collider* o = e.b.get()) c.OnTriggerEnter(*o); });
        if ((b = e.b.get())) deliver(*b, [&](Component& c) { if (Collider* o = e.a.get()) c.OnTriggerEnter(*o); });
        break;
      case Impl::EventKind::TriggerStay:
        deliver(*a, [&](Component& c) { if (Collider* o = e.b.get()) c.OnTriggerStay(*o); });
        if ((b = e.b.get())) deliver(*b, [&](Component& c) { if (Collider* o = e.a.get()) c.OnTriggerStay(*o); });
        break;
      case Impl::EventKind::CollisionEnter: {
        auto describe = [](Collider& other, const Vec3& point, const Vec3& normal, const Vec3& myVel) {
          Collision col;
          col.collider = &other;
          col.rigidbody = other.attachedRigidbody();
          col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
          col.transform = &col.gameObject->transform();
          col.point = point;
          col.normal = normal;
          col.relativeVelocity = myVel - (col.rigidbody ? col.rigidbody->velocity : Vec3(0));
          return col;
        };
        auto velocityOf = [](Collider& c) { return c.attachedRigidbody() ? c.attachedRigidbody()->velocity : Vec3(0); };
        const Collision forA = describe(*b, e.point, e.normalOnB, velocityOf(*a));
        const Collision forB = describe(*a, e.point, -e.normalOnB, velocityOf(*b));
        deliver(*a, [&](Component& c) { if (e.b.get()) c.OnCollisionEnter(forA); });
        if ((b = e.b.get()) && e.a.get()) deliver(*b, [&](Component& c) { if (e.a.get()) c.OnCollisionEnter(forB); });
        break;
      }
    }
  }
}

// --- queries ---

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           RaycastHit& hit, bool includeTriggers) {
  const float len = glm::length(direction);
  if (!Finite(origin) || !std::isfinite(len) || len < 1e-12f || !(maxDistance > 0)) return false;
  SyncForQuery();
  const float dist = std::min(maxDistance, kLongestRay);
  const Vec3 to = origin + direction * (dist / len);
  ClosestRay cb;
  cb.mask = layerMask;
  cb.triggers = includeTriggers;
  impl_->broadphase.SetRayCutoff(&cb.m_closestHitFraction);
  impl_->dynamics.rayTest(ToBt(origin), ToBt(to), cb);
  impl_->broadphase.SetRayCutoff(nullptr);
  if (!cb.hit) return false;
  const float f = float(cb.m_closestHitFraction);
  hit.point = origin + (to - origin) * f;
  hit.normal = glm::normalize(FromBt(cb.normal));
  hit.distance = f * dist;
  hit.collider = cb.hit->collider;
  hit.transform = &hit.collider->transform();
  hit.rigidbody = hit.collider->attachedRigidbody();
  return true;
}

void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                              std::vector<RaycastHit>& out, bool includeTriggers) {
  out.clear();
  const float len = glm::length(direction);
  if (!Finite(origin) || !std::isfinite(len) || len < 1e-12f || !(maxDistance > 0)) return;
  SyncForQuery();
  const float dist = std::min(maxDistance, kLongestRay);
  AllRay cb;
  cb.mask = layerMask;
  cb.triggers = includeTriggers;
  cb.from = origin;
  cb.to = origin + direction * (dist / len);
  cb.length = dist;
  cb.out = &out;
  impl_->dynamics.rayTest(ToBt(cb.from), ToBt(cb.to), cb);
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& out,
                                 bool includeTriggers) {
  out.clear();
  if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return;
  SyncForQuery();
  Impl& im = *impl_;
  im.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
  im.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  im.touching.clear();
  TouchTest test;
  test.self = &im.queryObject;
  test.mask = layerMask;
  test.triggers = includeTriggers;
  test.stamp = ++im.stamp;
  test.out = &im.touching;
  im.dynamics.contactTest(&im.queryObject, test);
  for (ColliderBody* cb : im.touching) out.push_back(cb->collider);
  std::sort(out.begin(), out.end(), [&center](Collider* a, Collider* b) {
    return glm::distance(a->transform().position(), center) < glm::distance(b->transform().position(), center);
  });
}

// --- static API ---

bool Physics::Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit, bool includeTriggers) {
  return world.GetOrAddSystem<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask, hit,
                                                       includeTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask, bool includeTriggers) {
  std::vector<RaycastHit> out;
  world.GetOrAddSystem<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, layerMask, out, includeTriggers);
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(World& world, const Vec3& center, float radius, int layerMask,
                                              bool includeTriggers) {
  std::vector<Collider*> out;
  world.GetOrAddSystem<PhysicsWorld>().OverlapSphere(center, radius, layerMask, out, includeTriggers);
  return out;
}

void Physics::SyncTransforms(World& world) { world.GetOrAddSystem<PhysicsWorld>().SyncTransforms(); }

}  // namespace ash
