// Binds the kit's physics queries to the engine's physics module.
#include "engine/physics/physics_world.h"
#include "kits/fps/kit.h"

namespace ash::fps {

void BindPhysics(Kit& kit) {
  World& world = kit.world();
  // The query lambdas hold the world by reference, so they must not be called after it is gone.
  kit.physics.raycast = [&world](const Vec3& origin, const Vec3& dir, float maxDist, LayerMask mask, RayHit& out) {
    RaycastHit h;
    if (!Physics::Raycast(world, origin, dir, maxDist, int(mask), h) || !h.transform) return false;
    out.object = h.transform->gameObject().self();
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    return true;
  };
  kit.physics.overlapSphere = [&world](const Vec3& centre, float radius, LayerMask mask) {
    std::vector<GameObject*> objects;
    // An object is listed once per collider returned, so one with two touching colliders appears
    // twice.
    for (Collider* c : Physics::OverlapSphere(world, centre, radius, int(mask))) objects.push_back(&c->gameObject());
    return objects;
  };
  kit.physics.addForce = [](GameObject& obj, const Vec3& impulse, const Vec3& atPoint) {
    Rigidbody* rb = nullptr;
    // The collider's own body is tried first; the search through the parents covers objects
    // without a collider or whose collider has no body.
    if (Collider* c = obj.GetComponent<Collider>()) rb = c->attachedRigidbody();
    if (!rb) rb = obj.GetComponentInParent<Rigidbody>();
    if (rb && !rb->isKinematic && rb->isActiveAndEnabled()) rb->AddForceAtPosition(impulse, atPoint, ForceMode::Impulse);
  };
}

}  // namespace ash::fps
