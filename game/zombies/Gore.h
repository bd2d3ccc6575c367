#pragma once
// Gore of the single-player zombies: blood where a hit lands (a spray and a mist at the wound,
// stains on the ground below and on a wall behind), limbs and heads that fly off as physics
// bodies when shot off, with a wound left at the joint, and blood pools spreading under corpses.
//
// Visual only, and the simulation cannot tell it is there:
//   - flying parts live on the physics debris layer (ash::Layers::kDebris): no game ray, overlap
//     test or trigger sees them, and they collide with the static world only (never zombies,
//     the player, bullets or the crosshair ray);
//   - the damage path only records what happened; ground and wall look-ups and the debris bodies
//     are made in the director's LateUpdate, after the frame's aim ray, so no query of the game
//     sees the physics in another state than it would without gore;
//   - every random draw comes from the director's own generator (never the world's seeded one),
//     and nothing here writes a trace event.
// A run without a window (Time::headless) makes none of it: no blood, no flying parts, no pools
// (only the wound at the joint, a still mesh); nothing above changes for the game.
// Everything is capped and pooled: kMaxDebris flying parts, kMaxPools pools; stains are the
// engine's DecalSet (capped by the quality level). Meshes and materials are made once per process.
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render.h"
#include "kits/fps/damage.h"

namespace gore {

// Blood for one hit on `victim` (a zombie's damage handler, on its root). `head`: a head shot
// (more blood). Blasts and flames (no hit object) bleed from the body's centre, at most once per
// GoreDirector::kBlastBloodInterval per victim (flames hit every physics step).
void Hit(ash::fps::DamageHandler& victim, const ash::fps::DamageInfo& info, bool head);

// `part` (a head, arm or leg, about to be or just switched off) was shot off: a copy of its
// meshes flies away from the shot, and a wound stays at its joint on the zombie.
void Sever(ash::GameObject& part, const ash::fps::DamageInfo& info);

// A wound at the joint where `part` hangs (its parent keeps it; one per part). Used for the
// live zombie and for corpses that show the lost parts.
void AddStump(ash::GameObject& part);

// A pool of blood that spreads under the body of `corpse` (its "Torso", else its root) over
// kPoolGrowSeconds and fades out with it; `size` metres across. Without a corpse, at `where`.
void Pool(ash::World& world, ash::GameObject* corpse, const ash::Vec3& where, float size);

// Metres across of the pool under a dead zombie of this model (its "Body" scale).
float PoolSizeFor(const ash::GameObject& zombieRoot, float sizeAtScaleOne);

// The scene's gore: queued work, the pools of debris and blood pools, the own random generator.
// Made on first use in the active scene; it goes with the scene.
class GoreDirector : public ash::Component {
 public:
  static constexpr int kMaxDebris = 8;               // flying parts at once; the oldest is reused
  // The cap at the current graphics quality: half of kMaxDebris at the two fastest levels.
  static int DebrisCap();
  static constexpr float kDebrisSeconds = 6;         // game seconds a part lies before it sinks away
  static constexpr float kSinkSeconds = 1;           // and how long sinking takes
  static constexpr int kMaxPools = 12;               // blood pools at once; the oldest is reused
  static constexpr float kPoolGrowSeconds = 1.5f;    // from a quarter to its full size
  static constexpr float kPoolSeconds = 20;          // as long as a corpse lies
  static constexpr float kPoolFadeSeconds = 4;       // the last seconds of it
  static constexpr float kBlastBloodInterval = 0.25f;  // game seconds between blast or flame bursts
  static constexpr float kWallReach = 2.5f;          // metres behind a hit a wall gets a stain

  static GoreDirector& For(ash::World& world);

  // One mesh renderer of a severed part, as it was drawn.
  struct Piece {
    ash::MeshPtr mesh;
    ash::MaterialPtr material;
    float variation = 0;
    bool castShadows = true;
    ash::Mat4 world{1.0f};
  };
  struct Debris {
    ash::Ref<ash::GameObject> root;
    ash::Ref<ash::Rigidbody> body;
    ash::Ref<ash::BoxCollider> box;
    std::vector<ash::Ref<ash::MeshRenderer>> pieces;
    float born = 0;  // game seconds
    bool sinking = false;
  };
  struct BloodPool {
    ash::Ref<ash::GameObject> object;
    ash::Ref<ash::MeshRenderer> renderer;
    float born = 0, size = 1;
  };

  // Work recorded by the damage path, done in LateUpdate.
  void QueueSplash(const ash::Vec3& point, const ash::Vec3& shotDir, float strength);
  void QueueSever(std::vector<Piece> pieces, const ash::Quat& rotation, const ash::Vec3& shotDir, bool head);
  void QueuePool(ash::GameObject* corpse, const ash::Vec3& where, float size);
  // Whether a blast or flame may bleed on `victim` now (and notes that it does).
  bool AllowBlastBlood(ash::GameObject& victim);
  float Random01();  // [0, 1), the director's own generator
  float RandomRange(float lo, float hi) { return lo + (hi - lo) * Random01(); }

  const std::vector<Debris>& debris() const { return debris_; }
  const std::vector<BloodPool>& pools() const { return pools_; }
  int activeDebris() const;
  int activePools() const;
  // Opacity [0, 1] and size factor [0.25, 1] of a pool `age` game seconds old.
  static float PoolOpacity(float age);
  static float PoolGrowth(float age);

  void LateUpdate() override;

 private:
  struct Splash {
    ash::Vec3 point, dir;
    float strength;
  };
  struct Sever {
    std::vector<Piece> pieces;
    ash::Quat rotation;
    ash::Vec3 dir;
    bool head;
  };
  struct PoolRequest {
    ash::Ref<ash::GameObject> corpse;
    ash::Vec3 where;
    float size;
  };
  struct BlastNote {
    ash::Ref<ash::GameObject> victim;
    float time;
  };
  void DoSplash(const Splash& s);
  void DoSever(Sever& s);
  void DoPool(const PoolRequest& p);
  Debris& FreeDebris();
  BloodPool& FreePool();
  void AdvanceDebris(float now, float dt);
  void AdvancePools(float now);

  std::vector<Splash> splashes_;
  std::vector<Sever> severs_;
  std::vector<PoolRequest> poolRequests_;
  std::vector<BlastNote> blasts_;
  std::vector<Debris> debris_;
  std::vector<BloodPool> pools_;
  uint32_t rng_ = 0x9e3779b9u;
  bool layersSet_ = false;
};

}  // namespace gore
