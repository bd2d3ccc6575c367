/*
 * Simulates particles on the CPU: each step emits new ones from a rate and timed bursts, then
 * ages, moves and recolours the live ones and drops the expired. Awake seeds the random stream
 * before it may start playback, since spawning draws from it. Simulate carries the fractional
 * emission debt, cycle time and next burst from step to step, and Play resets all three. The
 * bounds it leaves behind serve visibility tests until the next step.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_system.h"

namespace ash {

// The state must not be 0, or xorshift would return 0 for ever; Awake sets the lowest bit for
// this. The top 24 bits fit a float exactly, so the result stays below 1.
float ParticleSystem::Random01() {
  // xorshift32: each system has its own stream, so effects never shift the game's random numbers.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSystem::Awake() {
  rng_ = RenderScene::Of(world()).NextSeed() | 1u;
  if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
  // A second call during playback changes nothing, so it cannot replay the bursts; particles left
  // from an earlier run stay alive.
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && int(particles_.size()) < main.maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  auto pick = [&](const Range& r) { return r.min + (r.max - r.min) * Random01(); };
  Vec3 dir{0, 0, 1}, offset{0.0f};
  const float kPi = 3.14159265f;
  switch (shape.kind) {
    case ShapeModule::Kind::Cone: {
      const float a = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) * std::sqrt(Random01());
      const float phi = 2 * kPi * Random01();
      dir = {std::sin(a) * std::cos(phi), std::sin(a) * std::sin(phi), std::cos(a)};
      // The root spreads points evenly over the disc: a draw of 0.25 gives half the radius, which
      // encloses a quarter of the area. Sharing phi with the direction makes particles fly
      // outwards from where they start.
      const float r = shape.radius * std::sqrt(Random01());
      offset = {r * std::cos(phi), r * std::sin(phi), 0};
      break;
    }
    case ShapeModule::Kind::Sphere: {
      // A uniform z with a uniform angle spreads directions evenly over the sphere.
      const float z = Random01() * 2 - 1, phi = 2 * kPi * Random01();
      const float s = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {s * std::cos(phi), s * std::sin(phi), z};
      offset = dir * shape.radius * Random01();
      break;
    }
    case ShapeModule::Kind::Point: break;
  }
  Particle p;
  const Quat rot = transform().rotation();
  p.position = main.worldSpace ? transform().position() + rot * offset : offset;
  p.velocity = (main.worldSpace ? rot * dir : dir) * pick(main.startSpeed);
  p.color = main.startColor;
  p.startSize = p.size = pick(main.startSize);
  p.age = 0;
  // The floor keeps age / lifetime finite in Simulate.
  p.lifetime = std::max(0.01f, pick(main.startLifetime));
  particles_.push_back(p);
}

void ParticleSystem::Update() {
  // Headless (no renderer) only the counts and emission states advance: where the particles are,
  // their colour and size feed nothing but drawing.
  Simulate(time().deltaTime, world().GetSystem<RenderSystem>() != nullptr);
}

void ParticleSystem::Simulate(float dt, bool motion) {
  if (dt <= 0) return;
  // Emission.
  if (playing_) {
    cycleTime_ += dt;
    if (emission.enabled) {
      emitDebt_ += emission.rateOverTime * dt;
      const int n = int(emitDebt_);
      // Only whole particles leave the debt: at 10 per second and 0.016 s steps it grows by 0.16,
      // so the seventh step reaches 1.12, emits one and keeps 0.12. Particles refused at
      // maxParticles are not owed later.
      emitDebt_ -= float(n);
      Emit(n);
      // Bursts must be sorted by time, because the loop stops at the first one not yet due.
      while (nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= cycleTime_)
        Emit(emission.bursts[nextBurst_++].count);
    }
    if (cycleTime_ >= main.duration) {
      if (main.loop) {
        // The overshoot carries over: 5.02 s into a 5 s cycle continues at 0.02 s, so loops do not
        // drift.
        cycleTime_ = std::fmod(cycleTime_, std::max(main.duration, 1e-3f));
        nextBurst_ = 0;
      } else {
        playing_ = false;
      }
    }
  }
  if (!motion) {
    for (Particle& p : particles_) p.age += dt;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    return;
  }
  // Motion and ageing.
  const Vec3 gravity{0, -9.81f * main.gravityModifier, 0};
  // With drag 1.5 a 0.02 s step keeps 0.97 of the velocity; the clamp stops a long step from
  // reversing it.
  const float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    const float t = std::min(1.0f, p.age / p.lifetime);
    p.color = Lerp(main.startColor, endColor, t);
    p.size = p.startSize * (1 + (endSizeFactor - 1) * t);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // Bounds for visibility.
  const Vec3 origin = transform().position();
  bounds_ = {origin, origin};
  for (const Particle& p : particles_) {
    const Vec3 wp = main.worldSpace ? p.position : origin + p.position;
    bounds_.Encapsulate(wp - Vec3(p.size));
    bounds_.Encapsulate(wp + Vec3(p.size));
  }
}

Bounds ParticleSystem::worldBounds() const {
  if (particles_.empty()) {
    const Vec3 p = transform().position();
    return {p - Vec3(0.5f), p + Vec3(0.5f)};
  }
  return bounds_;
}

// At 120 per second and at most 0.6 s of life about 72 are alive at once, under the default cap of
// 500. Fields not named here, such as loop, keep their earlier values.
void ParticleSystem::MakeFlames(ParticleSystem& ps) {
  ps.main.startLifetime = {0.35f, 0.6f};
  ps.main.startSpeed = {4, 6};
  ps.main.startSize = {0.25f, 0.45f};
  ps.main.startColor = {1.0f, 0.75f, 0.25f, 0.9f};
  ps.endColor = {0.9f, 0.15f, 0.02f, 0};
  ps.endSizeFactor = 2.2f;
  ps.main.gravityModifier = -0.15f;  // hot gas rises
  ps.emission.rateOverTime = 120;
  ps.shape = {ShapeModule::Kind::Cone, 8, 0.05f};
  ps.drag = 1.5f;
  ps.additive = true;
}

void ParticleSystem::MakeSparks(ParticleSystem& ps) {
  ps.main.loop = false;
  ps.main.duration = 0.2f;
  ps.main.startLifetime = {0.15f, 0.4f};
  ps.main.startSpeed = {4, 9};
  ps.main.startSize = {0.03f, 0.06f};
  ps.main.startColor = {1.0f, 0.9f, 0.5f, 1};
  ps.endColor = {1.0f, 0.4f, 0.1f, 0};
  ps.main.gravityModifier = 1;
  ps.emission.rateOverTime = 0;
  // With a rate of 0 this burst is the whole effect; the first step after Play emits it.
  ps.emission.bursts = {{0, 24}};
  ps.shape = {ShapeModule::Kind::Cone, 40, 0.01f};
  ps.additive = true;
}

void ParticleSystem::MakeBlood(ParticleSystem& ps) {
  ps.main.loop = false;
  ps.main.duration = 0.3f;
  ps.main.startLifetime = {0.4f, 0.8f};
  ps.main.startSpeed = {1.5f, 4};
  ps.main.startSize = {0.05f, 0.12f};
  ps.main.startColor = {0.55f, 0.02f, 0.02f, 1};
  ps.endColor = {0.3f, 0.0f, 0.0f, 0};
  ps.main.gravityModifier = 1;
  ps.emission.rateOverTime = 0;
  ps.emission.bursts = {{0, 30}};
  ps.shape = {ShapeModule::Kind::Cone, 35, 0.05f};
  ps.additive = false;
}

void ParticleSystem::MakeSmoke(ParticleSystem& ps) {
  ps.main.startLifetime = {1.5f, 2.5f};
  ps.main.startSpeed = {0.5f, 1.2f};
  ps.main.startSize = {0.4f, 0.7f};
  ps.main.startColor = {0.35f, 0.35f, 0.35f, 0.5f};
  ps.endColor = {0.5f, 0.5f, 0.5f, 0};
  ps.endSizeFactor = 3;
  ps.main.gravityModifier = -0.05f;
  ps.emission.rateOverTime = 12;
  ps.shape = {ShapeModule::Kind::Cone, 15, 0.2f};
  ps.drag = 0.5f;
  ps.additive = false;
}

}  // namespace ash
