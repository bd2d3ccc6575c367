#pragma once
// CPU particle systems: emission over time and in bursts, a cone, sphere or point shape, gravity,
// colour and size over the lifetime. Simulated in Update on scaled time (headless too, so counts
// and emission states are the same with and without a window; headless the particles only age,
// they do not move); drawn as camera-facing quads.
#include <vector>

#include "engine/render/render.h"

namespace ash {

class ParticleSystem : public Renderer {
 public:
  struct Range {
    float min = 1, max = 1;
  };
  struct MainModule {
    float duration = 5;          // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;
    Range startLifetime{1, 1};   // seconds
    Range startSpeed{5, 5};      // metres per second
    Range startSize{0.2f, 0.2f}; // metres
    Color startColor = Color::white();
    float gravityModifier = 0;   // times 9.81 m/s² downwards
    int maxParticles = 500;
    bool worldSpace = true;      // particles stay where they were emitted when the object moves
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;     // particles per second
    struct Burst {
      float time = 0;            // seconds into the cycle
      int count = 10;
    };
    std::vector<Burst> bursts;
  };
  struct ShapeModule {
    enum class Kind { Cone, Sphere, Point } kind = Kind::Cone;
    float angle = 25;   // cone half-angle, degrees, around the object's forward (+z)
    float radius = 0.1f;
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  Color endColor{1, 1, 1, 0};    // colour at the end of a particle's life (blended from start)
  float endSizeFactor = 1;       // size at the end of life, times the start size
  float drag = 0;                // fraction of speed lost per second
  bool additive = false;         // additive blending (fire, sparks), else alpha blending

  void Play();
  void Stop(bool clear = false);  // stops emitting; live particles finish unless cleared
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emission.enabled; }
  int particleCount() const { return int(particles_.size()); }

  struct Particle {
    Vec3 position, velocity;
    Color color;
    float size, age, lifetime, startSize;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  Bounds worldBounds() const override;

  void Awake() override;
  void Update() override;
  // Advances the simulation by `dt` seconds (Update calls it with the frame's scaled time).
  // Without `motion` particles are emitted and age (the same count, the same random numbers
  // drawn) but keep their place, colour and size: what Update does when no renderer exists.
  void Simulate(float dt, bool motion = true);

  // Looks of the game's effects.
  static void MakeFlames(ParticleSystem& ps);
  static void MakeSparks(ParticleSystem& ps);
  static void MakeBlood(ParticleSystem& ps);
  static void MakeSmoke(ParticleSystem& ps);

 private:
  float Random01();
  void Spawn();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0, emitDebt_ = 0;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 1;
  Bounds bounds_;
};

}  // namespace ash
