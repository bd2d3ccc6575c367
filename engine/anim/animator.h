#pragma once
// Animation state machines. A controller is plain data (layers of states and transitions,
// parameters); an Animator runs one on a scene object:
//
//   auto ctl = std::make_shared<AnimatorController>();
//   ctl->AddTrigger("Attack");
//   AnimatorState& walk = ctl->layers[0].AddState("Walk", 1.0f, /*loop=*/true);
//   AnimatorState& attack = ctl->layers[0].AddState("Attack", 0.8f, false);
//   attack.events.push_back({0.5f, "Damageplayer"});        // calls the named method at 50 %
//   ctl->layers[0].AddTransition("Walk", "Attack").WhenTrigger("Attack");
//   ctl->layers[0].AddTransition("Attack", "Walk").AtExitTime(1.0f);
//   obj.AddComponent<Animator>()->SetController(ctl);
//
// Animators advance in the world's Animate phase (after Update and its routines) on scaled game
// time, times their own `speed`. Clip events are delivered with GameObject::SendMessage to the
// animator's own object, once per crossing of their normalized time. Each state may carry a
// procedural pose (joint angle curves) that the animator writes onto child transforms.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/world.h"

namespace ash {

struct AnimatorCompiled;  // internal: a controller resolved to indices

// A named method call placed on a state's clip.
struct AnimationEvent {
  float normalizedTime = 0;  // [0, 1] of the clip; fires once per crossing (each loop for a loop)
  std::string method;        // registered with Component::RegisterMessage
  std::any argument;         // passed as is (float, int, string ...); empty: none
};

// One channel of one joint, keyed on normalized time and interpolated linearly.
struct JointCurve {
  enum class Channel { Rotation, Position, Scale };
  struct Key {
    float time = 0;  // [0, 1] of the clip
    // Rotation: Euler degrees on top of the rest pose; Position: offset in metres;
    // Scale: multiplier of the rest scale per axis (1 = rest).
    Vec3 value{0};
  };
  // Child path from the animator's object ("Hips/Spine"), or a descendant name; empty: the
  // animator's own object (a button's pulse).
  std::string joint;
  Channel channel = Channel::Rotation;
  std::vector<Key> keys;  // sorted by time

  Vec3 Sample(float t) const;  // t in [0, 1]; clamps outside the keys; zero when there are none
};

struct AnimatorState {
  std::string name;
  float length = 1;   // seconds of the clip at speed 1; > 0
  bool loop = false;  // a looping clip wraps; otherwise normalized time runs past 1 and the pose holds
  float speed = 1;    // multiplies the animator's speed while in this state
  std::vector<AnimationEvent> events;
  std::vector<JointCurve> pose;
};

struct AnimatorCondition {
  enum class Kind { Trigger, BoolTrue, BoolFalse };
  Kind kind = Kind::Trigger;
  std::string parameter;
};

struct AnimatorTransition {
  std::string from;  // empty: any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  // Normalized time of `from` after which the transition may run. For a looping state a value
  // below 1 is met once per loop, when the loop crosses it; otherwise it is met from that time on.
  float exitTime = 1;
  float duration = 0;      // seconds of pose cross-fade; the new state is current at once
  float offset = 0;        // normalized time the target state starts at
  bool canTransitionToSelf = false;  // any-state transitions only: may restart the current state

  AnimatorTransition& WhenTrigger(const std::string& p) {
    conditions.push_back({AnimatorCondition::Kind::Trigger, p});
    return *this;
  }
  AnimatorTransition& WhenBool(const std::string& p, bool value) {
    conditions.push_back({value ? AnimatorCondition::Kind::BoolTrue : AnimatorCondition::Kind::BoolFalse, p});
    return *this;
  }
  AnimatorTransition& AtExitTime(float t) {
    hasExitTime = true;
    exitTime = t;
    return *this;
  }
  AnimatorTransition& WithDuration(float seconds) {
    duration = seconds;
    return *this;
  }
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  float weight = 1;            // [0, 1]; how much this layer's pose overrides the layers below
  std::string defaultState;    // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // any-state ones are checked first, then in order

  AnimatorState& AddState(const std::string& name, float length, bool loop);
  AnimatorTransition& AddTransition(const std::string& from, const std::string& to);
  AnimatorTransition& AddAnyStateTransition(const std::string& to);
  int FindState(const std::string& name) const;  // -1 when absent
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorLayer> layers{AnimatorLayer{}};
  std::unordered_map<std::string, bool> bools;     // name -> default value
  std::unordered_set<std::string> triggers;

  void AddTrigger(const std::string& n) { triggers.insert(n); }
  void AddBool(const std::string& n, bool defaultValue = false) { bools[n] = defaultValue; }
  // Logs every inconsistency (unknown state or parameter, bad length) naming the controller, the
  // layer and the field; returns whether there was none. Bad entries are skipped at run time.
  bool Validate() const;
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

struct AnimatorStateInfo {
  std::string name;        // empty when the layer has no state
  float normalizedTime = 0;  // unwrapped: 2.5 is halfway through the third loop
  float length = 0;
  bool loop = false;
  bool IsName(const std::string& n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
 public:
  float speed = 1;             // multiplies every state's playback; 0 freezes
  bool applyPose = true;       // write the states' joint curves onto child transforms
  bool unscaledTime = false;   // advance on real time (menus that animate while paused)

  void Awake() override;
  void OnDestroy() override;

  // Swaps the controller: every layer restarts in its default state, parameters take the new
  // controller's defaults and pending triggers are dropped. nullptr leaves the animator idle.
  void SetController(AnimatorControllerPtr c);
  const AnimatorControllerPtr& controller() const { return controller_; }

  // Parameters. Unknown names are reported once per name and otherwise ignored.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // A parameter name as a number, the same for every animator and controller of the process and
  // never negative. Code that sets a trigger every frame resolves the name once and passes the
  // id; SetTrigger(ParameterId(n)) does what SetTrigger(n) does (an id no controller trigger has,
  // or a made-up one, is reported under its name and ignored).
  static int ParameterId(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(int id);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;

  // Jumps to the named state of `layer` at `normalizedTime` (clamped to >= 0). An unknown state
  // or layer is reported and ignored.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  int layerCount() const { return int(layers_.size()); }

  // Advances by `dt` seconds (before `speed`). Called by AnimatorSystem; tests may call it.
  void Tick(float dt);

  // The pose of the last tick: joint path -> local Euler offset and position offset.
  struct JointPose {
    Vec3 euler{0};
    Vec3 offset{0};
    Vec3 scale{0};  // multiplier - 1, so that blending toward an unanimated joint reaches rest
    bool hasRotation = false, hasPosition = false, hasScale = false;
  };
  std::unordered_map<std::string, JointPose> pose() const;  // the posed joints, by path

 private:
  struct LayerRun {
    int state = -1;
    float time = 0;          // unwrapped normalized time
    float eventCursor = 0;   // events up to here have fired
    bool cursorInclusive = true;  // a freshly entered state also fires events at its start time
    int prevState = -1;      // cross-fade source
    float prevTime = 0;
    float fadeElapsed = 0, fadeDuration = 0;
    uint64_t generation = 0;  // bumps on every state change, so events can tell they were cut off
  };
  void EnterState(int layer, int state, float normalizedTime, float fadeDuration);
  bool FireEvents(int layer, float from, float to, bool inclusive);
  bool TryTransitions(int layer, float prevTime);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorState& s, const AnimatorTransition& t, float prevTime, float now) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  // A tick's pose, by joint slot (a slot with no channel flag is unposed), and the scratch of its
  // upper layers. One set per thread serves every animator in turn: built and applied at once, a
  // crowd's poses stay in the nearest cache instead of in every animator's own arrays.
  struct PoseWork {
    std::vector<JointPose> pose, layer;
    std::vector<int> touched;  // slots of `layer` in use
  };
  static PoseWork& SharedPoseWork();
  void BuildPose(PoseWork& w) const;
  void ApplyPose(const std::vector<JointPose>& pose);
  bool Warn(const std::string& what, const std::string& name) const;

  // The controller resolved to indices (see AnimatorSystem::CompiledFor); shared by every
  // animator of the world that runs the same controller.
  using CompiledPtr = std::shared_ptr<const AnimatorCompiled>;
  const CompiledPtr& CompiledFor(const AnimatorControllerPtr& ctl);

  AnimatorControllerPtr controller_;
  CompiledPtr compiled_;
  const AnimatorController* compiledController_ = nullptr;  // what compiled_ was made from
  std::vector<LayerRun> layers_;
  std::unordered_map<std::string, bool> bools_;
  // A trigger as its process-wide id and name (the name lives as long as the process).
  struct Param {
    int id;
    const std::string* name;
  };
  static Param Intern(std::string_view name);
  static std::string ParameterName(int id);
  const std::vector<Param>& KnownTriggers();  // the controller's triggers
  void Pend(const Param& p);
  void Unpend(const std::string& name);
  std::vector<Param> knownTriggers_;
  std::vector<Param> pending_;  // triggers set and not yet consumed (a few at most)
  struct Bound {
    Ref<GameObject> object;
    Quat restRotation;
    Vec3 restPosition;
    Vec3 restScale;
    bool bound = false;
  };
  void RestoreRest(Bound& b);
  std::vector<Bound> bound_;  // by joint slot
  mutable std::unordered_set<std::string> warned_;
};

// Advances every live animator in the Animate phase. Added to the world on first use.
class AnimatorSystem : public WorldSystem {
 public:
  explicit AnimatorSystem(World& world) : world_(world) {}
  static AnimatorSystem& Of(World& w) { return w.GetOrAddSystem<AnimatorSystem>(); }

  void Register(Animator& a) { animators_.push_back(a.self<Animator>()); }
  void Animate(float dt) override;
  size_t count() const { return animators_.size(); }

  // The controller resolved to indices, so that a tick compares no names: transitions by source
  // state, events in time order, every curve's joint as a slot of the pose arrays. One copy per
  // controller for the whole world (a crowd of animators reads the same few, which stay in the
  // cache), rebuilt when the controller's lists change size (it is shared data, edited only
  // while set up). The world keeps each controller it has seen alive with its copy (beyond a few
  // dozen, those no animator and nobody else holds any more are dropped in Animate).
  std::shared_ptr<const AnimatorCompiled> CompiledFor(const AnimatorControllerPtr& ctl);
  size_t compiledCount() const { return compiled_.size(); }  // controllers resolved and kept

 private:
  World& world_;
  std::vector<Ref<Animator>> animators_;
  struct CompiledEntry {
    AnimatorControllerPtr controller;  // keeps the key's address from being reused
    std::shared_ptr<const AnimatorCompiled> compiled;
  };
  std::unordered_map<const AnimatorController*, CompiledEntry> compiled_;
};

}  // namespace ash
