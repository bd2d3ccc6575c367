#pragma once
// Character locomotion with abilities: a character moves by a desired velocity on the ground
// plane (metres per second, world axes), turns by yaw, and runs named abilities (aim, item use)
// that start and stop. Teleport places the character at once, without a path.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace ash::character {

class CharacterLocomotion;

// A lasting action of a character. Started and stopped by the locomotion; subclasses react in
// the virtual steps.
class Ability {
 public:
  virtual ~Ability() = default;
  virtual const char* name() const = 0;
  bool active() const { return active_; }
  int starts() const { return starts_; }  // how often it was started
  virtual bool CanStart() const { return true; }

 protected:
  friend class CharacterLocomotion;
  virtual void OnStart() {}
  virtual void OnStop() {}
  virtual void Tick(float /*dt*/) {}
  CharacterLocomotion* locomotion = nullptr;

 private:
  bool active_ = false;
  int starts_ = 0;
};

// Aiming: the character faces its look source's target while active.
class AimAbility : public Ability {
 public:
  const char* name() const override { return "Aim"; }
};

// Item use: the equipped item (a weapon) is used while active; `use` fires once per call at
// `rate` uses per second of game time.
class UseAbility : public Ability {
 public:
  const char* name() const override { return "Use"; }
  std::function<void()> use;  // one use of the item (a shot)
  float rate = 4;             // uses per second
  int uses() const { return uses_; }

 protected:
  void OnStart() override;
  void Tick(float dt) override;

 private:
  float cooldown_ = 0;
  int uses_ = 0;
};

// What a character looks at: a target object (aim) or nothing.
class LocalLookSource : public Component {
 public:
  Ref<GameObject> target;
  Vec3 LookPosition() const;  // the target's position, else one metre ahead
};

class CharacterLocomotion : public Component {
 public:
  float maxSpeed = 4;   // m/s
  Vec3 moveInput{0};    // desired velocity on the ground plane, m/s (clamped to maxSpeed)
  float yaw = 0;        // degrees about +y
  // Driven by the game's AI (a computer-controlled teammate), not by a player's hands: such a
  // character gets no on-screen controls and no first-person feedback on any client.
  bool aiControlled = false;

  void Awake() override;
  void Update() override;

  template <class A>
  A* AddAbility() {
    abilities_.push_back(std::make_unique<A>());
    abilities_.back()->locomotion = this;
    return static_cast<A*>(abilities_.back().get());
  }
  template <class A>
  A* GetAbility() const {
    for (auto& a : abilities_)
      if (auto* t = dynamic_cast<A*>(a.get())) return t;
    return nullptr;
  }
  bool TryStartAbility(Ability* a);
  bool TryStopAbility(Ability* a);
  // Places the character at once (no path, no interpolation for the owner).
  void SetPositionAndRotation(const Vec3& pos, const Quat& rot);
  void SetPosition(const Vec3& pos) { SetPositionAndRotation(pos, transform().rotation()); }
  Vec3 velocity() const { return velocity_; }

 private:
  std::vector<std::unique_ptr<Ability>> abilities_;
  Vec3 velocity_{0};
};

}  // namespace ash::character
