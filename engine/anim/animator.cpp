/*
 * Runs layered animation state machines on scene objects. A controller's names are first resolved
 * to indices and joint slots, in one copy that the animators of a world share and that is rebuilt
 * when list sizes change. Each tick then takes the layers in order: it advances time, sends the
 * events that time has crossed and tries transitions. Once all layers are done, their poses are
 * blended and written onto transforms relative to captured rest values. Event handlers may
 * destroy, disable or reconfigure the animator in mid-tick, so its life, controller and state
 * generation are checked again after each message.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "engine/core/log.h"

namespace ash {

// See AnimatorSystem::CompiledFor.
struct AnimatorCompiled {
  // Points into the controller's own transition vector, so the controller must outlive this copy.
  // Flags, times and conditions are therefore read live, while the target index is fixed when
  // compiled.
  struct Transition {
    const AnimatorTransition* t;
    int to;
  };
  struct State {
    std::vector<Transition> transitions;        // from this state, in list order
    std::vector<const AnimationEvent*> events;  // by normalized time, stable
    std::vector<int> curveJoints;               // joint slot of each pose curve
  };
  struct Layer {
    std::vector<Transition> anyState;
    std::vector<State> states;
    // Size of the controller's full transition list, including entries Compile leaves out. Stale
    // compares against it; counting just the kept ones would make a controller with one bad
    // transition look changed on every tick.
    size_t transitionCount = 0;
  };
  std::vector<Layer> layers;
  std::vector<std::string> joints;  // slot -> joint path
};

namespace {
constexpr int kMaxLoopsPerTick = 64;  // a tiny clip on a long frame must not flood events

// Maps unwrapped time to clip time: 2.25 becomes 0.25 in a loop and 1 otherwise. Floor also
// handles negative time, which a fade source played backwards can reach: -0.25 becomes 0.75.
float Wrapped(const AnimatorState& s, float t) {
  if (s.loop) return t - std::floor(t);
  return std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

// --- data ---

Vec3 JointCurve::Sample(float t) const {
  if (keys.empty()) return Vec3(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key at or after t and interpolates from the one before it. With keys at 0.2
  // (value 0) and 0.6 (value 10), t = 0.3 gives f = 0.25 and a value of 2.5. The scan relies on
  // keys being sorted by time.
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& b = keys[i];
    if (t > b.time) continue;
    const Key& a = keys[i - 1];
    const float span = b.time - a.time;
    const float f = span > 0 ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
  }
  return keys.back().value;
}

// The first state added becomes the default unless one was already named. The returned reference
// points into the vector, so a later AddState can invalidate it; fill the state in before adding
// the next.
AnimatorState& AnimatorLayer::AddState(const std::string& n, float length, bool loop) {
  AnimatorState s;
  s.name = n;
  s.length = length;
  s.loop = loop;
  states.push_back(std::move(s));
  if (defaultState.empty()) defaultState = n;
  return states.back();
}

// Names are stored unchecked, so a transition may be added before the states it refers to. As with
// AddState, the reference holds until the vector next grows.
AnimatorTransition& AnimatorLayer::AddTransition(const std::string& from, const std::string& to) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  transitions.push_back(std::move(t));
  return transitions.back();
}

// An empty source name is what marks a transition as any-state, for Validate and Compile alike.
AnimatorTransition& AnimatorLayer::AddAnyStateTransition(const std::string& to) { return AddTransition("", to); }

// With duplicate names the first match wins, so a later state of the same name cannot be reached
// by name.
int AnimatorLayer::FindState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

// Keeps going after a problem, so one call reports everything it finds; the lambda clears the
// result as it logs.
bool AnimatorController::Validate() const {
  bool ok = true;
  auto bad = [&](const std::string& layer, const std::string& what) {
    log::error("animator controller '{}', layer '{}': {}", name, layer, what);
    ok = false;
  };
  for (const AnimatorLayer& l : layers) {
    if (l.states.empty()) bad(l.name, "has no states");
    if (!l.defaultState.empty() && l.FindState(l.defaultState) < 0)
      bad(l.name, "defaultState '" + l.defaultState + "' is not a state");
    for (const AnimatorState& s : l.states) {
      // Written as a negated comparison so that a NaN length is reported too.
      if (!(s.length > 0)) bad(l.name, "state '" + s.name + "' has length <= 0 (it plays as 1 ms)");
      for (const AnimationEvent& e : s.events)
        if (e.normalizedTime < 0 || e.normalizedTime > 1 || e.method.empty())
          bad(l.name, "state '" + s.name + "' has an event outside [0, 1] or without a method");
    }
    for (const AnimatorTransition& t : l.transitions) {
      const std::string id = "transition '" + (t.from.empty() ? std::string("<any>") : t.from) + "' -> '" + t.to + "'";
      if (!t.from.empty() && l.FindState(t.from) < 0) bad(l.name, id + ": unknown source state");
      if (l.FindState(t.to) < 0) bad(l.name, id + ": unknown target state");
      // Such a transition would be free to run on every tick, which is why Compile leaves it out.
      if (!t.hasExitTime && t.conditions.empty()) bad(l.name, id + ": has neither conditions nor exit time");
      for (const AnimatorCondition& c : t.conditions) {
        const bool isTrigger = c.kind == AnimatorCondition::Kind::Trigger;
        if (isTrigger ? !triggers.count(c.parameter) : !bools.count(c.parameter))
          bad(l.name, id + ": unknown " + (isTrigger ? "trigger '" : "bool '") + c.parameter + "'");
      }
    }
  }
  return ok;
}

// --- Animator ---

void Animator::Awake() { AnimatorSystem::Of(world()).Register(*this); }

// Without a controller, Tick returns at once and pose() is empty.
void Animator::OnDestroy() { controller_.reset(); }

// Logs once per pair of complaint and name for this animator, so a mistake repeated each frame
// gives one line. The set survives SetController, so the same pair stays quiet under the next
// controller too.
bool Animator::Warn(const std::string& what, const std::string& n) const {
  if (warned_.insert(what + ":" + n).second)
    log::warn("animator on '{}': {} '{}' (controller '{}'); ignored", gameObject().name, what, n,
              controller_ ? controller_->name : std::string("<none>"));
  return false;
}

namespace {
// Whether `c` no longer matches the lists of `ctl`.
bool Stale(const AnimatorCompiled& c, const AnimatorController& ctl) {
  // Compares counts alone, which keeps it cheap enough for every tick and avoids following the
  // copy's pointers, which may be outdated after an edit. An edit that keeps all counts goes
  // unnoticed: resolved targets, joint slots and event order stay as compiled. The layer and state
  // counts are tested before anything is indexed by them.
  if (c.layers.size() != ctl.layers.size()) return true;
  for (size_t i = 0; i < ctl.layers.size(); ++i) {
    const AnimatorCompiled::Layer& cl = c.layers[i];
    const AnimatorLayer& l = ctl.layers[i];
    if (cl.states.size() != l.states.size() || cl.transitionCount != l.transitions.size()) return true;
    for (size_t k = 0; k < l.states.size(); ++k)
      if (cl.states[k].curveJoints.size() != l.states[k].pose.size() ||
          cl.states[k].events.size() != l.states[k].events.size())
        return true;
  }
  return false;
}

std::shared_ptr<const AnimatorCompiled> Compile(const AnimatorController& ctl) {
  auto c = std::make_shared<AnimatorCompiled>();
  // Gives each distinct joint path one slot, shared by all states and layers, so that fades and
  // layers meet on the same array entry. Paths "Hips", "Hips/Spine", "Hips" yield 0, 1, 0. The
  // linear search runs at compile time, not per tick.
  auto slot = [&](const std::string& joint) {
    for (size_t j = 0; j < c->joints.size(); ++j)
      if (c->joints[j] == joint) return int(j);
    c->joints.push_back(joint);
    return int(c->joints.size() - 1);
  };
  for (const AnimatorLayer& l : ctl.layers) {
    AnimatorCompiled::Layer& cl = c->layers.emplace_back();
    cl.transitionCount = l.transitions.size();
    cl.states.resize(l.states.size());
    for (size_t k = 0; k < l.states.size(); ++k) {
      const AnimatorState& st = l.states[k];
      AnimatorCompiled::State& cs = cl.states[k];
      for (const AnimationEvent& e : st.events) cs.events.push_back(&e);
      // Stability keeps events with equal times in the order they were listed, so they are sent in
      // that order.
      std::stable_sort(cs.events.begin(), cs.events.end(),
                       [](auto* a, auto* b) { return a->normalizedTime < b->normalizedTime; });
      // One entry per curve, in curve order: BuildPose reads the slot of curve k at index k, and
      // Stale relies on the two sizes matching.
      for (const JointCurve& curve : st.pose) cs.curveJoints.push_back(slot(curve.joint));
    }
    for (const AnimatorTransition& t : l.transitions) {
      const int to = l.FindState(t.to);
      if (to < 0) continue;
      if (!t.hasExitTime && t.conditions.empty()) continue;  // reported by Validate
      if (t.from.empty()) {
        cl.anyState.push_back({&t, to});
        continue;
      }
      // Appending in list order preserves priority, since TryTransitions takes the first match. If
      // several states share the source name, each gets the transition.
      for (size_t k = 0; k < l.states.size(); ++k)
        if (l.states[k].name == t.from) cl.states[k].transitions.push_back({&t, to});
    }
  }
  return c;
}
}  // namespace

// The pointer must not be null. A rebuild replaces the shared pointer rather than editing the copy
// in place, so an animator in the middle of a tick keeps reading the one it holds.
std::shared_ptr<const AnimatorCompiled> AnimatorSystem::CompiledFor(const AnimatorControllerPtr& ctl) {
  CompiledEntry& e = compiled_[ctl.get()];
  if (!e.compiled || Stale(*e.compiled, *ctl)) {
    e.controller = ctl;
    e.compiled = Compile(*ctl);
  }
  return e.compiled;
}

const Animator::CompiledPtr& Animator::CompiledFor(const AnimatorControllerPtr& ctl) {
  // The common case reads only the shared copy and the controller, both hot in the cache.
  if (compiled_ && compiledController_ == ctl.get() && !Stale(*compiled_, *ctl)) return compiled_;
  CompiledPtr c = AnimatorSystem::Of(world()).CompiledFor(ctl);
  // Joint slots keep their bindings across a rebuild only when the table is unchanged.
  if (!compiled_ || compiled_->joints != c->joints) {
    // Joints must be back at rest before their bindings are dropped. ApplyPose captures the
    // current transform as rest when it binds, so a joint left posed would have that pose taken
    // for its rest.
    for (Bound& b : bound_) RestoreRest(b);
    bound_.assign(c->joints.size(), Bound{});
  }
  // Stored after the comparison above, which needs the old joint table.
  compiled_ = std::move(c);
  compiledController_ = ctl.get();
  return compiled_;
}

std::unordered_map<std::string, Animator::JointPose> Animator::pose() const {
  std::unordered_map<std::string, JointPose> out;
  if (!compiled_ || !controller_) return out;
  PoseWork w;  // built again from the state the last tick left (nothing else moves it)
  BuildPose(w);
  for (size_t j = 0; j < w.pose.size() && j < compiled_->joints.size(); ++j)
    if (w.pose[j].hasRotation || w.pose[j].hasPosition || w.pose[j].hasScale) out[compiled_->joints[j]] = w.pose[j];
  return out;
}

// Old bindings are undone while they still exist, then all run state is cleared, and only then is
// the new controller set up. With nullptr it stops after the clearing.
void Animator::SetController(AnimatorControllerPtr c) {
  // Joints go back to their rest pose before another controller takes them.
  for (Bound& b : bound_) RestoreRest(b);
  bound_.clear();
  compiled_.reset();
  compiledController_ = nullptr;
  controller_ = std::move(c);
  layers_.clear();
  bools_.clear();
  pending_.clear();
  knownTriggers_.clear();
  if (!controller_) return;
  // Also sizes the joint bindings, because the old copy was dropped above.
  CompiledFor(controller_);
  // The animator's own copy, so SetBool affects no other animator with this controller.
  bools_ = controller_->bools;
  layers_.resize(controller_->layers.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& l = controller_->layers[i];
    int s = l.FindState(l.defaultState);
    // An empty or unknown default name falls back to the first state. A layer without states keeps
    // -1, which Tick and BuildPose skip.
    if (s < 0 && !l.states.empty()) s = 0;
    if (s >= 0) EnterState(int(i), s, 0, 0);
  }
}

namespace {

// Parameter names of the whole process by id. Names are only ever added; a deque keeps each one
// where it is, so a name handed out stays readable without the lock.
struct ParameterTable {
  std::mutex mutex;
  std::unordered_map<std::string_view, int> ids;  // views of `names`
  std::deque<std::string> names;
};
// A function-local static is built on first use, and C++ makes that safe between threads.
ParameterTable& Parameters() {
  static ParameterTable table;
  return table;
}

}  // namespace

// Returns the existing entry or adds one; the id is the index in `names`. The string is stored
// first and the map key is a view of that stored copy, because the caller's buffer may be gone by
// the next lookup.
Animator::Param Animator::Intern(std::string_view name) {
  ParameterTable& t = Parameters();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return {it->second, &t.names[size_t(it->second)]};
  const int id = int(t.names.size());
  const std::string& stored = t.names.emplace_back(name);
  t.ids.emplace(std::string_view(stored), id);
  return {id, &stored};
}

// An unseen name is added to the table, so an id can be resolved before any controller defines the
// trigger.
int Animator::ParameterId(std::string_view name) { return Intern(name).id; }

// Returns a copy. A number outside the table becomes text such as "#-1", so a warning can still
// name it.
std::string Animator::ParameterName(int id) {
  ParameterTable& t = Parameters();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (id >= 0 && size_t(id) < t.names.size()) return t.names[size_t(id)];
  return "#" + std::to_string(id);
}

// Requires a controller. Holding interned triggers here lets the setters match names or ids
// without taking the table's lock. The set has no duplicates, so equal sizes stand for an
// up-to-date list.
const std::vector<Animator::Param>& Animator::KnownTriggers() {
  // Rebuilt when the controller's trigger list changes size (it is edited only while set up).
  if (knownTriggers_.size() != controller_->triggers.size()) {
    knownTriggers_.clear();
    for (const std::string& n : controller_->triggers) knownTriggers_.push_back(Intern(n));
  }
  return knownTriggers_;
}

// Setting a trigger twice before it is consumed leaves one entry, so it drives one transition, not
// two.
void Animator::Pend(const Param& p) {
  for (const Param& q : pending_)
    if (q.id == p.id) return;
  pending_.push_back(p);
}

void Animator::Unpend(const std::string& n) {
  std::erase_if(pending_, [&](const Param& q) { return *q.name == n; });
}

// The controller's own set decides whether the name is valid; the cached list just supplies the
// interned entry.
void Animator::SetTrigger(const std::string& n) {
  if (!controller_ || !controller_->triggers.count(n)) {
    Warn("unknown trigger", n);
    return;
  }
  for (const Param& k : KnownTriggers())
    if (*k.name == n) return Pend(k);
  Pend(Intern(n));  // the list was edited without changing its size
  // An empty cache differs in size from the trigger set, which holds at least this name, so the
  // next KnownTriggers call rebuilds it.
  knownTriggers_.clear();
}

// Compares integers against the cached list. Without a controller or a match it falls through to
// the warning.
void Animator::SetTrigger(int id) {
  if (controller_)
    for (const Param& k : KnownTriggers())
      if (k.id == id) return Pend(k);
  Warn("unknown trigger", ParameterName(id));
}

void Animator::ResetTrigger(const std::string& n) { Unpend(n); }

void Animator::ResetTrigger(int id) {
  std::erase_if(pending_, [&](const Param& q) { return q.id == id; });
}

// A trigger has no time limit: it stays set across ticks until a transition consumes it, it is
// reset or the controller is swapped.
bool Animator::IsTriggerSet(const std::string& n) const {
  for (const Param& q : pending_)
    if (*q.name == n) return true;
  return false;
}

// Looks up without inserting, so a mistyped name cannot create a parameter.
void Animator::SetBool(const std::string& n, bool value) {
  auto it = bools_.find(n);
  if (it == bools_.end()) {
    Warn("unknown bool", n);
    return;
  }
  it->second = value;
}

// An unknown name reads as false, without a warning.
bool Animator::GetBool(const std::string& n) const {
  auto it = bools_.find(n);
  return it != bools_.end() && it->second;
}

// Enters with no fade, which also ends any fade in progress. Playing the current state restarts
// it.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (!controller_ || layer < 0 || layer >= int(layers_.size())) {
    Warn("Play on a missing layer, state", state);
    return;
  }
  const int s = controller_->layers[size_t(layer)].FindState(state);
  if (s < 0) {
    Warn("Play of an unknown state", state);
    return;
  }
  EnterState(layer, s, std::max(0.0f, normalizedTime), 0);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || layer >= int(layers_.size())) return info;
  const LayerRun& L = layers_[size_t(layer)];
  if (L.state < 0) return info;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(L.state)];
  info.name = s.name;
  info.normalizedTime = L.time;
  info.length = s.length;
  info.loop = s.loop;
  return info;
}

// The old state and time are saved as the fade source before being overwritten. There is room for
// one source, so a change during a fade drops the older one. The event cursor starts at the entry
// time and includes it, so an event at 0 fires on the first tick after entry. The generation rises
// even when a state re-enters itself, which tells FireEvents to stop.
void Animator::EnterState(int layer, int state, float normalizedTime, float fadeDuration) {
  LayerRun& L = layers_[size_t(layer)];
  L.prevState = fadeDuration > 0 ? L.state : -1;
  L.prevTime = L.time;
  L.fadeElapsed = 0;
  L.fadeDuration = fadeDuration;
  L.state = state;
  L.time = normalizedTime;
  L.eventCursor = normalizedTime;
  L.cursorInclusive = true;
  ++L.generation;
}

void Animator::Tick(float dt) {
  if (!controller_) return;
  const LifeId id = lifeId();  // copied: an event may destroy this animator
  const AnimatorController* ctl = controller_.get();
  CompiledFor(controller_);
  const float scaled = dt * speed;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& def = ctl->layers[i];
    LayerRun& L = layers_[i];
    if (L.state < 0) continue;
    const AnimatorState& s = def.states[size_t(L.state)];
    // The 1 ms floor avoids dividing by zero. For a 2 s clip at speed 1, a dt of 0.1 adds 0.05 of
    // normalized time.
    const float len = std::max(s.length, 1e-3f);
    const float prev = L.time;
    L.time = std::max(0.0f, L.time + scaled * s.speed / len);
    if (L.prevState >= 0) {
      const AnimatorState& ps = def.states[size_t(L.prevState)];
      L.prevTime += scaled * ps.speed / std::max(ps.length, 1e-3f);
      // Fades count scaled seconds without the state's own speed. The absolute value lets a fade
      // finish during backward playback too; at speed 0 it stands still.
      L.fadeElapsed += std::abs(scaled);
      if (L.fadeElapsed >= L.fadeDuration) L.prevState = -1;
    }
    // Backward playback leaves the cursor where it was. If time goes from 0.5 back to 0.3 and then
    // on to 0.6, just the events after 0.5 up to 0.6 fire.
    if (L.time > L.eventCursor || (L.cursorInclusive && L.time >= L.eventCursor)) {
      if (s.events.empty()) {  // most states of a crowd: nothing can fire, nothing can change
        L.eventCursor = L.time;
        L.cursorInclusive = false;
      } else {
        const AnimatorControllerPtr keep = controller_;  // an event may swap it; `def` stays readable
        const uint64_t gen = L.generation;
        const bool completed = FireEvents(int(i), L.eventCursor, L.time, L.cursorInclusive);
        // Must come before any member is read, since the animator may no longer exist.
        if (!id.alive()) return;  // destroyed by an event
        if (controller_ != keep || !isActiveAndEnabled()) return;  // swapped or switched off by an event
        // EnterState has already set a new cursor, which the lines below would overwrite. This
        // layer also waits until the next tick before trying transitions.
        if (!completed || layers_[i].generation != gen) continue;  // an event changed the state
        layers_[i].eventCursor = layers_[i].time;
        layers_[i].cursorInclusive = false;
      }
    }
    // Gets the time before and after this step, from which a loop's exit time crossing is
    // detected.
    TryTransitions(int(i), prev);
  }
  // Taken after all events have run: a handler that ticks another animator on this thread would
  // write to the same buffers.
  PoseWork& w = SharedPoseWork();
  BuildPose(w);
  if (applyPose) ApplyPose(w.pose);
}

// Sends the events between `from` and `to` in time order and returns false as soon as a handler
// makes the rest obsolete. The local controller copy keeps the state readable even if a handler
// swaps controllers.
bool Animator::FireEvents(int layer, float from, float to, bool inclusive) {
  const AnimatorControllerPtr ctl = controller_;
  const AnimatorState& s = ctl->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].state)];
  if (s.events.empty()) return true;
  const CompiledPtr compiled = compiled_;  // an event may rebuild it
  const std::vector<const AnimationEvent*>& order =
      compiled->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].state)].events;

  const LifeId id = lifeId();
  const uint64_t gen = layers_[size_t(layer)].generation;
  // The order matters: members can be read only while the animator is alive, and the layer index
  // is known to fit only while the controller is the same.
  auto stillHere = [&] {
    return id.alive() && controller_ == ctl && layers_[size_t(layer)].generation == gen &&
           isActiveAndEnabled();
  };
  // The start is normally excluded because the previous tick already covered it, so an event
  // exactly on the boundary between two ticks fires once.
  auto inWindow = [&](float t) { return (inclusive ? t >= from : t > from) && t <= to; };

  int firstLoop = 0, lastLoop = 0;
  // Each loop k places its events at k plus their normalized time. From 0.9 to 2.3, loops 0 to 2
  // are visited and an event at 0.5 fires once, at 1.5. Loops beyond the cap are dropped, not
  // postponed, as Tick then moves the cursor to the current time.
  if (s.loop) {
    firstLoop = int(std::floor(from));
    lastLoop = std::min(int(std::floor(to)), firstLoop + kMaxLoopsPerTick);
  }
  for (int k = firstLoop; k <= lastLoop; ++k)
    for (const AnimationEvent* e : order) {
      if (!inWindow(float(k) + e->normalizedTime)) continue;
      const std::string method = e->method;  // the event list may go away with the controller
      const std::any arg = e->argument;
      if (!gameObject().SendMessage(method, arg)) {
        // Checked before the warning, which reads the game object and the controller.
        if (!stillHere()) return false;
        Warn("animation event without a receiver in state '" + s.name + "':", method);
      }
      if (!stillHere()) return false;
    }
  return true;
}

// An empty list holds, which lets a transition run on exit time alone. Nothing is consumed here,
// so a failed later condition leaves the triggers pending.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    switch (c.kind) {
      case AnimatorCondition::Kind::Trigger:
        if (!IsTriggerSet(c.parameter)) return false;
        break;
      case AnimatorCondition::Kind::BoolTrue:
        if (!GetBool(c.parameter)) return false;
        break;
      case AnimatorCondition::Kind::BoolFalse:
        if (GetBool(c.parameter)) return false;
        break;
    }
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorState& s, const AnimatorTransition& t, float prevTime,
                               float now) const {
  const float e = t.exitTime;
  // Shifting by e makes the floor step up exactly when a loop passes the exit time. With e = 0.75,
  // going from 1.7 to 1.8 compares 1 with 0 and is met; from 1.8 to 1.9 compares 1 with 1 and is
  // not. If the conditions fail on that tick, the transition waits for the next loop.
  if (s.loop && e > 0 && e < 1) return std::floor(now - e) > std::floor(prevTime - e);
  return now >= e;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (c.kind == AnimatorCondition::Kind::Trigger) Unpend(c.parameter);
}

// Takes at most one transition per call, any-state ones first. Pending triggers belong to the
// whole animator, so a trigger consumed by one layer is gone for the layers after it in the same
// tick.
bool Animator::TryTransitions(int layer, float prevTime) {
  const AnimatorCompiled::Layer& def = compiled_->layers[size_t(layer)];
  LayerRun& L = layers_[size_t(layer)];
  const AnimatorState& cur = controller_->layers[size_t(layer)].states[size_t(L.state)];
  for (const AnimatorCompiled::Transition& ct : def.anyState) {
    const AnimatorTransition& t = *ct.t;
    // Without this, a condition that stays true would restart the target state on every tick.
    if (ct.to == L.state && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && !ExitTimeReached(cur, t, prevTime, L.time)) continue;
    if (!ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    EnterState(layer, ct.to, std::max(0.0f, t.offset), t.duration);
    return true;
  }
  for (const AnimatorCompiled::Transition& ct : def.states[size_t(L.state)].transitions) {
    const AnimatorTransition& t = *ct.t;
    if (t.hasExitTime && !ExitTimeReached(cur, t, prevTime, L.time)) continue;
    if (!ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    EnterState(layer, ct.to, std::max(0.0f, t.offset), t.duration);
    return true;
  }
  return false;
}

Animator::PoseWork& Animator::SharedPoseWork() {
  thread_local PoseWork work;
  return work;
}

void Animator::BuildPose(PoseWork& w) const {
  // Every array is indexed by joint slot and reused from tick to tick (a crowd of animators would
  // otherwise allocate every joint of every animator each frame). A slot no layer touched this
  // tick ends with no channel flag, and counts as unposed.
  const AnimatorCompiled& cc = *compiled_;
  std::vector<JointPose>& pose = w.pose;
  std::vector<JointPose>& layerPose = w.layer;
  std::vector<int>& touched = w.touched;
  // Clears the flags of the previous user of these buffers while reusing their memory.
  pose.assign(cc.joints.size(), JointPose{});
  if (layers_.size() > 1) layerPose.assign(cc.joints.size(), JointPose{});
  for (size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& def = controller_->layers[i];
    const LayerRun& L = layers_[i];
    if (L.state < 0) continue;
    // The base layer ignores its weight. From here `w` is the layer's weight and hides the
    // PoseWork parameter, whose arrays were bound to references above.
    const float w = i == 0 ? 1.0f : std::clamp(def.weight, 0.0f, 1.0f);
    if (w <= 0) continue;
    // This layer's pose: the current state, cross-faded from the previous one while a fade runs.
    // The base layer blends at weight 1 over the empty pose, which gives its own pose back
    // unchanged, so it is summed straight into the pose (a one-layer crowd skips the scratch pass).
    const bool direct = i == 0;
    std::vector<JointPose>& into = direct ? pose : layerPose;
    touched.clear();
    // Adds one state's curves, scaled by f, into the target array. Calling it for both ends of a
    // fade with factors that sum to 1 gives the blend, and a joint posed by just one end fades
    // toward rest.
    auto add = [&](int stateIndex, float t, float f) {
      const AnimatorState& s = def.states[size_t(stateIndex)];
      const std::vector<int>& joints = cc.layers[i].states[size_t(stateIndex)].curveJoints;
      const float wrapped = Wrapped(s, t);
      for (size_t k = 0; k < s.pose.size(); ++k) {
        const JointCurve& c = s.pose[k];
        const int slot = joints[k];
        JointPose& p = into[size_t(slot)];
        if (!direct && !p.hasRotation && !p.hasPosition && !p.hasScale) {
          p = JointPose{};
          touched.push_back(slot);
        }
        const Vec3 v = c.Sample(wrapped);
        switch (c.channel) {
          case JointCurve::Channel::Rotation:
            // Angles blend per component, not along the shortest arc: 350 and 10 degrees at half
            // each give 180.
            p.euler += v * f;
            p.hasRotation = true;
            break;
          case JointCurve::Channel::Position:
            p.offset += v * f;
            p.hasPosition = true;
            break;
          case JointCurve::Channel::Scale:
            // Stored as the difference from 1 so that zero means rest: a curve value of 1.2 at f =
            // 0.5 adds 0.1, and ApplyPose turns that into 1.1.
            p.scale += (v - Vec3(1)) * f;
            p.hasScale = true;
            break;
        }
      }
    };
    float a = 1;
    if (L.prevState >= 0 && L.fadeDuration > 0) {
      // 0.1 s into a 0.4 s fade gives a = 0.25, so the previous state counts 0.75 and the current
      // one 0.25.
      a = std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f);
      add(L.prevState, L.prevTime, 1 - a);
    }
    add(L.state, L.time, a);
    if (direct) continue;
    for (const int slot : touched) {
      JointPose& p = layerPose[size_t(slot)];
      JointPose& out = pose[size_t(slot)];
      // Moves the result so far toward this layer: 10 degrees below and 30 here at weight 0.25
      // give 15.
      out.euler = out.euler + (p.euler - out.euler) * w;
      out.offset = out.offset + (p.offset - out.offset) * w;
      out.scale = out.scale + (p.scale - out.scale) * w;
      out.hasRotation |= p.hasRotation;
      out.hasPosition |= p.hasPosition;
      out.hasScale |= p.hasScale;
      p = JointPose{};  // clean for the next layer
    }
  }
}

void Animator::ApplyPose(const std::vector<JointPose>& pose) {
  const AnimatorCompiled& cc = *compiled_;
  for (size_t j = 0; j < pose.size() && j < bound_.size(); ++j) {
    const JointPose& p = pose[j];
    Bound& b = bound_[j];
    if (!p.hasRotation && !p.hasPosition && !p.hasScale) {
      // Joints no state animates any more return to rest.
      if (b.bound) RestoreRest(b);
      continue;
    }
    // A joint is looked up when first posed and again if its object has gone; otherwise the stored
    // binding saves the search.
    GameObject* o = b.bound ? b.object.get() : nullptr;
    if (!o) {
      const std::string& joint = cc.joints[j];
      Transform* t = joint.empty() ? &transform() : transform().Find(joint);
      // The path is tried first, then any descendant of that name. A joint still not found is
      // tried again next tick, but warned about once.
      if (!t) t = transform().FindDeep(joint);
      if (!t) {
        Warn("pose joint not found under the object:", joint);
        continue;
      }
      // The transform as it stands now becomes the rest pose, so this must come before the first
      // write to the joint.
      b = Bound{t->gameObject().self(), t->localRotation(), t->localPosition(), t->localScale(), true};
      o = &t->gameObject();
    }
    Transform& t = o->transform();
    // Built from the rest values rather than the current ones, so offsets do not add up from tick
    // to tick. A rest scale of 2 with a stored 0.1 gives 2.2.
    t.SetLocalPose(b.restPosition + p.offset, b.restRotation * QuatFromEuler(p.euler), b.restScale * (Vec3(1) + p.scale));
  }
}

// Does nothing when the object is gone. The binding itself stays, so a joint posed again later
// uses the same rest values.
void Animator::RestoreRest(Bound& b) {
  if (GameObject* o = b.object.get()) {
    Transform& t = o->transform();
    // Already at rest (an unposed joint is restored every tick): leave its subtree's world
    // matrices current rather than have them all composed again.
    if (t.localPosition() == b.restPosition && t.localRotation() == b.restRotation && t.localScale() == b.restScale)
      return;
    t.SetLocalPose(b.restPosition, b.restRotation, b.restScale);
  }
}

// --- system ---

void AnimatorSystem::Animate(float dt) {
  const size_t n = animators_.size();  // animators created by events tick from the next frame
  // Indexes rather than iterates because Register may grow the vector during a tick and invalidate
  // iterators.
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].get();
    if (!a || !a->started() || !a->isActiveAndEnabled() || a->gameObject().destroyed()) continue;
    a->Tick(a->unscaledTime ? world_.time.unscaledDeltaTime : dt);
  }
  // Emptied entries are removed after the loop, so no index shifts while animators are ticking.
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
  // Controllers made per object (rather than shared) must not pile up: past a few dozen, the
  // copies that only this table still holds, of controllers nobody else holds, are let go.
  constexpr size_t kKeptControllers = 32;
  if (compiled_.size() > kKeptControllers)
    std::erase_if(compiled_, [](const auto& kv) {
      // A count of 1 means the table is the last holder. Both must be unshared; a dropped
      // controller could still be compiled again on demand.
      return kv.second.controller.use_count() == 1 && kv.second.compiled.use_count() == 1;
    });
}

}  // namespace ash
