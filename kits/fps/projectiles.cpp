/*
 * Resolves shots and blasts by asking the kit for rays and overlaps, then passing force and damage
 * to what was found. A bullet casts once and removes itself, while a grenade moves itself by ray
 * casts until its fuse coroutine calls Explode. That creates an Explosion, hands it the originator
 * and detonates it at once. One-shot flags keep a second call of Explode or Detonate from acting
 * again.
 */
#include "kits/fps/projectiles.h"

#include <algorithm>
#include <set>

#include "kits/fps/player.h"

namespace ash::fps {

// --- HitscanBullet ---

void HitscanBullet::Awake() {
  if (!audioSource)
    if (AudioSource* a = gameObject().GetComponent<AudioSource>()) audioSource = a->self<AudioSource>();
  StartCoroutine(CastAtEndOfFirstFrame(), "Cast");
}

Routine HitscanBullet::CastAtEndOfFirstFrame() {
  // Waiting for the end of the frame leaves whoever created the bullet time to set its damage,
  // originator and position.
  co_await EndOfFrame{};
  const Kit& kit = Kit::Of(world());
  hasHit = kit.Raycast(transform().position(), transform().forward(), range, mask ? mask : kit.bulletBlockers, hit);
  if (hasHit) DoHit();
  else OnMiss();
}

void HitscanBullet::ApplyForce() {
  if (!hasHit || !hit.object || force == 0) return;
  Kit::Of(world()).AddForce(*hit.object, transform().forward() * force, hit.point);
}

void HitscanBullet::ApplyDamage() {
  if (!hasHit || !hit.object) return;
  // Colliders may sit on child parts, so the handler is looked for upwards; the part that was
  // struck is passed on in the damage record.
  DamageHandler* h = hit.object->GetComponentInParent<DamageHandler>();
  if (!h) return;
  h->Damage(DamageInfo::Hit(damage, &transform(), TransformOf(originator), DamageType::Bullet, hit.transform(), hit.point));
}

void HitscanBullet::TrySpawnFX() {
  if (!hasHit) return;
  SurfaceManager::Of(world()).SpawnEffect(world(), hit, impactEvent, audioSource.get(), true);
}

void HitscanBullet::DoHit() {
  ApplyForce();
  ApplyDamage();
  TrySpawnFX();
  // Removal comes last because the steps above still read this object's transform and audio
  // source.
  world().Destroy(gameObject());
}

void HitscanBullet::OnMiss() { world().Destroy(gameObject()); }

// --- Grenade ---

void Grenade::Awake() { StartCoroutine(FuseRoutine(), "Fuse"); }

Routine Grenade::FuseRoutine() {
  co_await Wait{fuse};
  Explode();
}

void Grenade::FixedUpdate() {
  if (exploded_) return;
  const float dt = time().fixedDeltaTime;
  velocity.y -= gravity * dt;
  const Vec3 from = transform().position();
  const Vec3 step = velocity * dt;
  const float len = glm::length(step);
  // A grenade that barely moves has no direction, and step / len would divide by zero.
  if (len < 1e-6f) return;
  const Kit& kit = Kit::Of(world());
  RayHit h;
  // The ray covers the whole step, so a fast grenade does not skip through a thin wall; the extra
  // radius stops its surface, not its centre, at the hit.
  if (kit.Raycast(from, step / len, len + radius, kit.bulletBlockers, h)) {
    // The rest of this step is dropped. On a level floor, velocity (4, -10, 0) with bounce 0.3
    // leaves as (1.2, 3, 0).
    transform().SetPosition(h.point + h.normal * radius);
    // Reflect off the surface, keeping a share of the speed.
    velocity = (velocity - 2.0f * glm::dot(velocity, h.normal) * h.normal) * bounce;
    return;
  }
  transform().SetPosition(from + step);
}

void Grenade::Explode() {
  if (exploded_) return;
  exploded_ = true;
  const Vec3 pos = transform().position();
  GameObject* o = explosionTemplate ? world().Instantiate(explosionTemplate, pos, Quat(1, 0, 0, 0)) : nullptr;
  if (!o) {
    o = &world().CreateObject("Explosion");
    o->transform().SetPosition(pos);
    Explosion* e = o->AddComponent<Explosion>();
    e->radius = explosionRadius;
    e->damage = explosionDamage;
    e->force = explosionForce;
  }
  // An explosion from a template keeps its own radius, damage and force. The originator must be
  // set before Detonate, which puts it in the damage records.
  if (Explosion* e = o->GetComponent<Explosion>()) {
    e->originator = originator;
    e->Detonate();
  }
  world().Destroy(gameObject());
}

// --- Explosion ---

void Explosion::Start() { Detonate(); }

void Explosion::Detonate() {
  if (done_) return;
  done_ = true;
  const Vec3 centre = transform().position();
  const Kit& kit = Kit::Of(world());
  std::set<DamageHandler*> damaged;
  // Handlers are collected before any is damaged, since a reaction to damage may remove others;
  // the tokens show which are still alive.
  std::vector<std::pair<DamageHandler*, std::weak_ptr<LifeToken>>> toDamage;
  for (GameObject* g : kit.OverlapSphere(centre, radius, mask)) {
    if (!g) continue;
    const float dist = glm::length(g->transform().position() - centre);
    const float falloff = std::clamp(1.0f - dist / radius, 0.0f, 1.0f);
    // At the centre there is no direction to push in, so the push is left out rather than divided
    // by zero.
    if (force != 0 && dist > 1e-4f)
      kit.AddForce(*g, (g->transform().position() - centre) / dist * force * falloff, centre);
    if (DamageHandler* h = g->GetComponentInParent<DamageHandler>())
      if (damaged.insert(h).second) toDamage.push_back({h, h->lifeToken()});
  }
  // One record per handler, however many of its colliders the blast touches.
  for (auto& [h, tok] : toDamage) {
    auto t = tok.lock();
    if (!t || !t->alive) continue;  // removed by an earlier handler's reaction
    // Measured to the handler's own object, not to the collider touched: 3 m away with radius 6
    // takes half the damage.
    const float dist = glm::length(h->transform().position() - centre);
    const float falloff = std::clamp(1.0f - dist / radius, 0.0f, 1.0f);
    DamageInfo d(damage * falloff, &transform(), DamageType::Explosion, TransformOf(originator));
    d.hitPoint = h->transform().position();
    h->Damage(d);
  }
  if (PlayerCamera* cam = kit.camera.get()) {
    const float dist = glm::length(cam->transform().position() - centre);
    // The shake reaches three times the blast radius: 18 m for a radius of 6, with half strength
    // at 9 m.
    const float s = shake * std::clamp(1.0f - dist / (3 * radius), 0.0f, 1.0f);
    if (s > 0)
      if (PlayerEventHandler* p = cam->gameObject().GetComponentInParent<PlayerEventHandler>()) p->cameraBombShake.Invoke(s);
  }
  if (sound) PlayClipAt(world(), sound, centre, nullptr, world().time.timeScale);
  SpawnMarker(world(), "explosion", centre, Vec3(0, 1, 0), 1.5f);
  world().Destroy(gameObject(), 2.0f);
}

}  // namespace ash::fps
