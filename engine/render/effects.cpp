/*
 * Blood feedback for hits, kept as plain state: a lens amount that hits raise and frames lower, a
 * capped list of stains, and short-lived particle bursts. A stain goes from BloodFx::Stain through
 * the world's DecalSet to AddBlood, which is also where old stains are removed. Until then Opacity
 * reports an expired one as 0.
 */
#include "engine/render/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/render/quality.h"

namespace ash {

void BloodSplatter::Hit(float damage) {
  // The negated test refuses NaN as well as zero and negative damage.
  if (!(damage > 0)) return;
  // The floor keeps a damageForFull of 0 from dividing by zero. With the default 35, a hit of 14
  // adds 0.4.
  amount_ = std::min(1.0f, amount_ + damage / std::max(damageForFull, 1e-3f));
  pattern_ = pattern_ * 1664525u + 1013904223u;
}

BloodSplatter& BloodSplatter::On(GameObject& camera) {
  if (auto* s = camera.GetComponent<BloodSplatter>()) return *s;
  return *camera.AddComponent<BloodSplatter>();
}

void BloodSplatter::Update() {
  if (amount_ <= 0) return;
  amount_ = std::max(0.0f, amount_ - time().unscaledDeltaTime / std::max(fadeSeconds, 1e-3f));
}

DecalSet& DecalSet::For(World& world) {
  for (Renderer* r : RenderScene::Of(world).renderers())
    if (auto* d = dynamic_cast<DecalSet*>(r); d && !d->gameObject().destroyed()) return *d;
  return *world.CreateObject("BloodDecals").AddComponent<DecalSet>();
}

int DecalSet::capacity() const { return RenderQuality::Current().maxDecals; }

void DecalSet::AddBlood(const Vec3& point, const Vec3& normal, float size) {
  const float now = time().time;
  // Forget the faded, then make room by dropping the oldest.
  std::erase_if(decals_, [&](const Decal& d) { return now - d.born >= lifetime; });
  const int cap = std::max(1, capacity());
  // Stains are appended in order of birth, so the oldest are in front. One more than the excess
  // goes: 10 stains under a cap of 8 lose 3, and the push below makes 8 again.
  if (int(decals_.size()) >= cap) decals_.erase(decals_.begin(), decals_.begin() + (int(decals_.size()) - cap + 1));
  Decal d;
  const float len = glm::length(normal);
  d.normal = len > 1e-6f ? normal / len : Vec3(0, 1, 0);
  d.position = point + d.normal * 0.01f;  // just off the surface
  d.size = std::clamp(size, 0.05f, 8.0f);
  rng_ = rng_ * 1664525u + 1013904223u;
  // The top 24 bits fit a float exactly, so the fraction stays below 1.
  d.angle = float(rng_ >> 8) / float(1 << 24) * 6.2831853f;
  d.variant = int((rng_ >> 4) & 3u);
  d.born = now;
  decals_.push_back(d);
}

// With a lifetime of 40 and a fade of 8, age 30 gives 1 and age 36 gives 4 / 8 = 0.5.
float DecalSet::Opacity(const Decal& d, float now) const {
  const float age = now - d.born;
  if (age < 0 || age >= lifetime) return 0;
  const float left = lifetime - age;
  return left >= fadeSeconds ? 1.0f : std::max(0.0f, left / std::max(fadeSeconds, 1e-3f));
}

Bounds DecalSet::worldBounds() const {
  if (decals_.empty()) return {Vec3(0.0f), Vec3(0.0f)};
  Bounds b{decals_.front().position, decals_.front().position};
  for (const Decal& d : decals_) {
    b.Encapsulate(d.position - Vec3(d.size));
    b.Encapsulate(d.position + Vec3(d.size));
  }
  return b;
}

ParticleSystem& BloodFx::Burst(World& world, const Vec3& point, const Vec3& direction, float strength) {
  strength = std::clamp(strength, 0.1f, 4.0f);
  GameObject& o = world.CreateObject("BloodBurst");
  o.transform().SetPosition(point);
  const float len = glm::length(direction);
  if (len > 1e-6f) o.transform().LookAt(point + direction / len);
  auto* ps = o.AddComponent<ParticleSystem>();
  ParticleSystem::MakeBlood(*ps);
  if (len <= 1e-6f) ps->shape.kind = ParticleSystem::ShapeModule::Kind::Sphere;
  ps->main.startSize = {0.05f * std::sqrt(strength), 0.16f * std::sqrt(strength)};
  ps->main.startSpeed = {1.5f, 3.5f + strength};
  ps->emission.bursts = {{0, int(24 * strength)}, {0.05f, int(10 * strength)}};
  ps->main.maxParticles = int(40 * strength) + 8;
  // The delay covers the emission time plus the longest particle life; callers must not use the
  // returned reference after it.
  world.Destroy(o, ps->main.duration + ps->main.startLifetime.max + 0.1f);
  return *ps;
}

void BloodFx::Stain(World& world, const Vec3& stainPoint, const Vec3& stainNormal, float strength) {
  DecalSet::For(world).AddBlood(stainPoint, stainNormal, 0.45f + 0.35f * std::clamp(strength, 0.1f, 4.0f));
}

}  // namespace ash
