#pragma once
// The character kit's health trait: health and shield attributes, damage with its position,
// direction, force, attacker and hit collider, and the death handling (objects spawned and
// destroyed on death, death layer, death sound, deactivate on death, "OnDeath", the death
// callback, "PlayerDeath" for characters).
//
// Networked objects: a hit counts once, where its attacker is controlled (an attacker without a
// view counts where the hit is made), and is applied by the object's owner:
//   - attacker here, target mine: apply, then relay the hit to every other client;
//   - attacker here, target not mine: ask the target's owner (who checks that the asking client
//     controls the attacker it names) and let it apply and relay;
//   - attacker controlled elsewhere: nothing here (its controller sends the hit).
// Relayed hits are repeated on every client (a zombie dies on each from the repeated hits); a
// character's owner also relays its death, so every client runs the death even when a hit was
// lost on the way. A relay is accepted only from the object's current owner.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"

namespace ash::character {

// A bounded value with an optional automatic change over time (regeneration).
struct Attribute {
  Attribute() = default;
  explicit Attribute(std::string n, float v = 100, float lo = 0, float hi = 100)
      : name(std::move(n)), value(v), minValue(lo), maxValue(hi) {}
  std::string name;
  float value = 100;
  float minValue = 0;
  float maxValue = 100;
  float autoUpdateAmount = 0;      // added per interval while auto-updating (0: off)
  float autoUpdateInterval = 1;    // seconds of game time
  float autoUpdateStartDelay = 2;  // seconds after the last change before it starts
  bool autoUpdating() const { return autoUpdateAmount != 0 && !cancelled_; }
  void CancelAutoUpdate() { cancelled_ = true; }
  void Set(float v);
  void Tick(float dt);  // the automatic change

 private:
  bool cancelled_ = false;
  float sinceChange_ = 0;
  float sinceTick_ = 0;
};

struct HitRecord {
  float amount = 0;
  Vec3 position{0};
  Vec3 direction{0};
  float forceMagnitude = 0;
  int frames = 1;
  float radius = 0;
  Ref<GameObject> attacker;
  Ref<GameObject> hitCollider;  // the collider's object that was struck; none for blasts
};

class CharacterHealth : public Component {
 public:
  Attribute health{"Health"};
  Attribute shield{"Shield", 0, 0, 0};
  bool hasShield = false;
  std::vector<Template> spawnedObjectsOnDeath;   // made through the pool at the death pose
  std::vector<Ref<GameObject>> destroyedObjectsOnDeath;  // returned to the pool, else destroyed
  int deathLayer = -1;                 // < 0: the layer stays
  std::vector<AudioClipPtr> deathSounds;  // one is played at the death position
  bool deactivateOnDeath = false;
  float deactivateOnDeathDelay = 0;    // seconds of game time
  bool raisePlayerDeath = false;       // a character: raise "PlayerDeath" after the death handling
  std::function<void(const Vec3& position, const Vec3& force, Ref<GameObject> attacker)> onDeathCallback;

  void Awake() override;
  void Update() override;

  // The entry every hit goes through (see the banner for where it counts).
  void Damage(float amount, const Vec3& position, const Vec3& direction, float forceMagnitude, int frames,
              float radius, GameObject* attacker, GameObject* hitCollider);
  void Damage(float amount) { Damage(amount, transform().position(), Vec3(0), 0, 1, 0, nullptr, nullptr); }

  bool IsAlive() const { return alive_; }
  float value() const { return health.value; }
  int aliveLayer() const { return aliveLayer_; }

 protected:
  // The damage handling: shield first, then health; at zero health, Die. Game traits override
  // it (a zombie's limb hits) and call this base step with the amount they settle on.
  virtual void OnDamage(float amount, const Vec3& position, const Vec3& direction, float forceMagnitude, int frames,
                        float radius, GameObject* attacker, GameObject* hitCollider);
  // The death operation; game traits may replace it and call DeathHandling for the kit's part.
  virtual void Die(const Vec3& position, const Vec3& force, GameObject* attacker);
  void DeathHandling(const Vec3& position, const Vec3& force, GameObject* attacker);

 private:
  void ApplyAndRelay(const HitRecord& hit);
  void RegisterRelay();
  bool relayRegistered_ = false;
  bool alive_ = true;
  int aliveLayer_ = 0;
};

}  // namespace ash::character
