#pragma once
// The damage record, the kit damage handler that game handlers derive from, the player's
// damage handler (with the float entry and the "Damage" message) and the respawner.
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "kits/fps/kit.h"

namespace ash::fps {

enum class DamageType : int { None = 0, KillZone = 1, Fall = 2, Impact = 3, Bullet = 4, Explosion = 5 };

inline Ref<GameObject> RefOf(Transform* t) { return t ? t->gameObject().self() : Ref<GameObject>{}; }
inline Transform* TransformOf(const Ref<GameObject>& r) { return r ? &r->transform() : nullptr; }

// One hit. Objects are held as handles, so a record read after its source is gone sees no source.
struct DamageInfo {
  float damage = 0;
  Ref<GameObject> source;      // what dealt it (bullet, zombie, explosion)
  Ref<GameObject> originator;  // who caused it (the player who fired); the source when not given
  DamageType type = DamageType::None;
  Ref<GameObject> hitObject;   // the collider's object a hit-scan bullet struck; none for blasts
  Vec3 hitPoint{0};

  DamageInfo() = default;
  explicit DamageInfo(float amount, Transform* src = nullptr, DamageType t = DamageType::None,
                      Transform* origin = nullptr)
      : damage(amount), source(RefOf(src)), originator(origin ? RefOf(origin) : RefOf(src)), type(t) {}
  // A bullet's record: with the struck object and the point.
  static DamageInfo Hit(float amount, Transform* src, Transform* origin, DamageType t, Transform* struck,
                        const Vec3& point) {
    DamageInfo d(amount, src, t, origin);
    d.hitObject = RefOf(struck);
    d.hitPoint = point;
    return d;
  }
  Transform* Source() const { return TransformOf(source); }
  Transform* Originator() const { return TransformOf(originator); }
  Transform* HitObject() const { return TransformOf(hitObject); }
};

class Respawner;

// Health bookkeeping and the death step. Game handlers override Damage and Die and call these
// base versions as the kit's own steps.
class DamageHandler : public Component {
 public:
  float maxHealth = 100;
  float health = 100;
  std::vector<Template> deathTemplates;  // created where the handler dies; empty entries skipped
  Vec2 deathDelay{0, 0};                 // seconds of game time [min, max] from zero health to Die
  AudioClipPtr deathSound;
  Ref<AudioSource> audioSource;          // default: the one on this object
  Ref<GameObject> source;                // of the last hit that was applied
  Ref<GameObject> originator;
  Ref<Respawner> respawner;              // when set, death deactivates instead of destroying
  bool instantKill = false;              // the next death runs Die at once instead of after the delay

  // The kit's set-up (finds the audio source); a handler that overrides Awake calls it first.
  void Awake() override;

  // The kit's damage step. Ignored while the handler is disabled, its object inactive or its
  // health already at zero or below. Otherwise records source and originator, sets health to
  // min(health - damage, maxHealth) and, when it reaches zero or below, calls Die once: at once
  // on an instant kill, else after a random delay within deathDelay. Health restored from outside
  // while that delay runs calls the death off; a later lethal hit schedules a new one.
  virtual void Damage(const DamageInfo& info);
  // The kit's death step (when enabled and active): the death sound at a pitch equal to the time
  // scale, the death templates at this position and rotation (each sent "SetSource" with the
  // originator), then the object is destroyed, or deactivated and handed to the respawner.
  virtual void Die();

  bool deathPending() const { return deathPending_; }
  // Full health and a fresh death; used by the respawner.
  void Revive();

 protected:
  void PlayDeathSound();
  void SpawnDeathTemplates();
  // The first step of every death: clears instantKill (the next death waits for its delay
  // again) and says whether this one goes on: false while the handler is disabled or its object
  // inactive, and then nothing else of the death runs.
  bool BeginDeath();
  // The last step of a death that leaves the scene: the object is deactivated (its bullet holes
  // removed) and handed to the respawner when one is set, else destroyed.
  void RespawnOrDestroy();

 private:
  Routine DieAfter(float seconds);
  bool deathPending_ = false;
};

// The player's handler: a float entry and the "Damage" message (float) for enemies that hit
// by message; its death keeps the player object (the scene shows what follows).
class PlayerDamageHandler : public DamageHandler {
 public:
  bool isLocalPlayer = true;  // registers as the kit's local player when it wakes
  Event<> onDeath;

  void Awake() override;
  void OnDestroy() override;
  using DamageHandler::Damage;
  void Damage(float amount) { Damage(DamageInfo(amount)); }
  void Die() override;
  bool dead() const { return health <= 0; }
};

// Brings handlers back after their death: reactivates the object with full health after
// `delay`, at `spawnPoint` when set, else where it died. Lives on an object that stays active
// (the handler's own object is switched off while it waits).
class Respawner : public Component {
 public:
  float delay = 5;  // seconds of game time
  Ref<GameObject> spawnPoint;
  void Schedule(DamageHandler& handler);

 private:
  Routine Bring(Ref<DamageHandler> h);
};

// Destroys the bullet holes (decals) stuck to `obj` and its descendants.
void RemoveDecals(GameObject& obj);

}  // namespace ash::fps
