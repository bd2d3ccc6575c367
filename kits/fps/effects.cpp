#include "kits/fps/effects.h"

#include "kits/fps/damage.h"

namespace ash::fps {

void ImpactEffect::Start() {
  if (lifetime > 0) world().Destroy(gameObject(), lifetime);
}

GameObject& SpawnMarker(World& world, const std::string& kind, const Vec3& pos, const Vec3& normal, float lifetime,
                        Transform* parent) {
  GameObject& o = world.CreateObject(kind, parent);
  o.transform().SetPosition(pos);
  o.transform().SetRotation(LookRotation(normal));
  ImpactEffect* e = o.AddComponent<ImpactEffect>();
  e->kind = kind;
  e->normal = normal;
  e->lifetime = lifetime;
  return o;
}

const SurfaceEffect& SurfaceManager::Find(const std::string& surface, const std::string& impactEvent) const {
  for (const auto& key : {std::make_pair(surface, impactEvent), std::make_pair(surface, std::string()),
                          std::make_pair(std::string("Default"), impactEvent),
                          std::make_pair(std::string("Default"), std::string())}) {
    auto it = effects.find(key);
    if (it != effects.end()) return it->second;
  }
  return builtIn_;
}

void SurfaceManager::SpawnEffect(World& world, const RayHit& hit, const std::string& impactEvent,
                                 const AudioSource* source, bool decalsAllowed) const {
  GameObject* struck = hit.object.get();
  std::string surface = "Default";
  if (struck)
    if (SurfaceIdentifier* s = struck->GetComponentInParent<SurfaceIdentifier>()) surface = s->surface;
  const SurfaceEffect& fx = Find(surface, impactEvent);
  const Quat facing = LookRotation(hit.normal);
  if (fx.spawnSparks) {
    if (fx.sparks) world.Instantiate(fx.sparks, hit.point, facing);
    else SpawnMarker(world, "sparks", hit.point, hit.normal, 0.3f);
  }
  if (fx.spawnDecal && decalsAllowed && struck) {
    const Vec3 at = hit.point + hit.normal * 0.005f;  // just off the surface
    GameObject* d = fx.decal ? world.Instantiate(fx.decal, at, facing, &struck->transform())
                             : &SpawnMarker(world, "decal", at, hit.normal, fx.decalLifetime, &struck->transform());
    if (d && !d->GetComponent<ImpactEffect>()) {
      ImpactEffect* e = d->AddComponent<ImpactEffect>();
      e->kind = "decal";
      e->normal = hit.normal;
      e->lifetime = fx.decalLifetime;
    }
  }
  if (fx.sound) PlayClipAt(world, fx.sound, hit.point, source, world.time.timeScale);
}

void RemoveDecals(GameObject& obj) {
  for (ImpactEffect* e : obj.GetComponentsInChildren<ImpactEffect>(true))
    if (e->kind == "decal") obj.world().Destroy(e->gameObject());
}

}  // namespace ash::fps
