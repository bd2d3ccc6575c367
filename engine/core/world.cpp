/*
 * Owns the game objects and drives them through a frame: real time becomes game time, fixed steps
 * catch up with it, then input, Start, Update, routines, animation, late update, GUI and rendering
 * follow in that order. Structural changes wait for the end of the frame, where queued destroys
 * run first, then queued scene loads, then the tick lists are compacted. Callbacks may create,
 * disable or destroy things at nearly any point, so loops here work on copied lists, check a
 * LifeId before touching a pointer, and null list slots instead of erasing them. Scene loading,
 * the frame profile and the JSON trace are implemented here too and are called from the same loop.
 */
#include "engine/core/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/memory.h"

namespace ash {

void WallClock::SleepFor(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

const char* ToString(LoadSceneMode m) { return m == LoadSceneMode::Single ? "Single" : "Additive"; }

// Reading the clock here makes the first frame measure from construction, not from the clock's
// zero. The persistent scene takes handle 0, which later scenes cannot get because their handles
// count up from 1, and it is marked loaded by hand since it never passes through
// SceneManager::Apply.
World::World(Clock& clock, uint64_t seed) : random(seed), clock_(clock) {
  time.clock = &clock_;
  lastNow_ = clock_.Now();
  auto persistent = std::make_unique<Scene>("DontDestroyOnLoad", 0);
  persistent->loaded_ = true;
  scenes.persistent_ = persistent.get();
  scenes.scenes_.push_back(std::move(persistent));
}

World::~World() {
  // Tear down every object with its callbacks, children before nothing else refers to them.
  std::vector<GameObject*> roots;
  // Roots are collected before any is destroyed because DestroyNow erases entries from objects_,
  // which would break this loop.
  for (auto& o : objects_)
    if (!o->transform_.parent()) roots.push_back(o.get());
  for (GameObject* r : roots) DestroyNow(*r);
  scheduler.StopEverything();
  scheduler.Compact();
  // Systems go last: DestroyNow reports each dying object to them through ObjectDestroying.
  systems_.clear();
}

// Picks the scene for objects created without a parent. While a Single load unloads the old
// scenes, active_ is null, so outside a scene build such objects fall through to the persistent
// scene.
Scene* World::CurrentBuildScene() const {
  if (buildScene_) return buildScene_;
  if (scenes.active_) return scenes.active_;
  return scenes.persistent_;
}

GameObject& World::CreateObject(const std::string& name, Transform* parent) {
  // A child takes its parent's scene, whatever scene is being built at the moment.
  Scene* s = parent ? parent->gameObject().scene() : CurrentBuildScene();
  auto obj = std::make_unique<GameObject>(*this, s, name);
  GameObject& ref = *obj;
  ref.serial_ = ++objectsCreated_;
  objects_.push_back(std::move(obj));
  if (parent) ref.transform().SetParent(parent, false);
  return ref;
}

GameObject* World::Instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent) {
  if (!t.build) {
    log::error("Instantiate: template '{}' has no builder; nothing was created", t.name);
    return nullptr;
  }
  // The batch holds back Awake and OnEnable until the template is fully built and placed, so those
  // callbacks see the final position. The pose is set after build and therefore replaces any the
  // builder gave the root. Inside a scene builder this batch is nested, and the callbacks wait for
  // the outer one to end.
  BeginBatch();
  GameObject& root = CreateObject(t.name, parent);
  t.build(root);
  root.transform().SetPosition(pos);
  root.transform().SetRotation(rot);
  EndBatch();
  return &root;
}

GameObject* World::InstantiateByName(const std::string& name, const Vec3& pos, const Quat& rot,
                                     Transform* parent) {
  const Template* t = templates.Find(name);
  if (!t) {
    log::error("Instantiate: no template named '{}'", name);
    return nullptr;
  }
  return Instantiate(*t, pos, rot, parent);
}

// Enters a new component in the tick lists its ticks_ flags ask for and always queues its Start.
// Awake runs at once only outside a batch and on an active object; otherwise EndBatch or
// ActivateTree runs it later.
void World::OnComponentAttached(Component& c) {
  if (c.ticks_.update) updaters_.push_back(&c);
  if (c.ticks_.fixed) fixedUpdaters_.push_back(&c);
  if (c.ticks_.late) lateUpdaters_.push_back(&c);
  if (c.ticks_.gui) guiDrawers_.push_back(&c);
  c.startQueued_ = true;
  startQueue_.push_back(&c);
  if (batchDepth_ > 0) {
    pendingAwake_.push_back(&c);
    return;
  }
  if (c.object_->activeInHierarchy()) {
    c.awoken_ = true;
    c.Awake();
    // Everything is tested again because Awake may have disabled or destroyed the component or
    // deactivated its object. It may also have enabled itself through SetComponentEnabled, which
    // already calls OnEnable once awoken_ is set; enabledCalled_ prevents a second call.
    if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy() && !c.enabledCalled_) {
      c.enabledCalled_ = true;
      c.OnEnable();
    }
  }
}

void World::EndBatch() {
  // Only the outermost batch delivers callbacks: with two open, the first EndBatch takes the depth
  // from 2 to 1 and returns.
  if (--batchDepth_ > 0) return;
  batchDepth_ = 0;
  // Components added by these callbacks go through OnComponentAttached normally.
  std::vector<Component*> list;
  list.swap(pendingAwake_);
  std::vector<LifeId> ids;
  // Ids are copied up front because an earlier callback may free a later component in the list.
  // The pointer is followed only after its id proves alive, since RemoveObject scrubs
  // pendingAwake_ but not this local copy.
  for (Component* c : list) ids.push_back(c->id_);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!ids[i].alive()) continue;
    Component& c = *list[i];
    if (c.destroyed_ || c.awoken_ || !c.object_->activeInHierarchy()) continue;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy() && !c.enabledCalled_) {
      c.enabledCalled_ = true;
      c.OnEnable();
    }
  }
}

// enabledCalled_ keeps OnEnable and OnDisable strictly paired. Enabling a component that is not
// awake yet, or whose object is inactive, just records the flag; the code that later wakes or
// activates it calls OnEnable.
void World::SetComponentEnabled(Component& c, bool on) {
  c.enabled_ = on;
  if (on) {
    if (c.awoken_ && c.object_->activeInHierarchy() && !c.enabledCalled_ && !c.destroyed_) {
      c.enabledCalled_ = true;
      c.OnEnable();
    }
    // RunPendingStarts drops disabled components from the queue, so one that has never started
    // must be queued again here.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
  } else if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
}

void World::SetObjectActive(GameObject& obj, bool on) {
  const bool wasActive = obj.activeInHierarchy();
  obj.activeSelf_ = on;
  const bool nowActive = obj.activeInHierarchy();
  // Under an inactive parent both values are false, so only activeSelf_ changes and no callback
  // runs. ActivateTree reads that flag when the parent becomes active.
  if (wasActive == nowActive) return;
  if (nowActive) ActivateTree(obj);
  else DeactivateTree(obj);
}

// Wakes and enables a subtree from the top down, stopping at objects that are switched off
// themselves or about to be destroyed. Components and children are copied first because callbacks
// may add to either list.
void World::ActivateTree(GameObject& obj) {
  if (!obj.activeSelf_ || obj.destroyRequested_) return;
  std::vector<Component*> list;
  for (auto& c : obj.components_) list.push_back(c.get());
  for (Component* c : list) {
    if (c->destroyed_) continue;
    if (!obj.activeInHierarchy()) return;  // a callback deactivated it again
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && obj.activeInHierarchy()) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(c);
    }
  }
  std::vector<Transform*> kids = obj.transform_.children();
  for (Transform* t : kids) ActivateTree(t->gameObject());
}

// Routines stop even on disabled components, as they belong to the object's active state. The
// children's own activeSelf_ is left untouched, so reactivating the parent brings back just those
// that were on before.
void World::DeactivateTree(GameObject& obj) {
  std::vector<Component*> list;
  for (auto& c : obj.components_) list.push_back(c.get());
  for (Component* c : list) {
    scheduler.StopAll(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  std::vector<Transform*> kids = obj.transform_.children();
  for (Transform* t : kids)
    if (t->gameObject().activeSelf_) DeactivateTree(t->gameObject());  // else already inactive
}

void World::Destroy(GameObject& obj, float delaySeconds) {
  // A request without delay is dropped if the object is already marked, but one that follows a
  // delayed request still goes through. The older entry is then skipped by its dead id.
  if (obj.destroyRequested_ && delaySeconds <= 0) return;
  // The due time is on the scaled game clock: at time 10 a delay of 2 gives 12, and a time scale
  // of 0 holds it off. Negative delays count as 0.
  destroyQueue_.push_back({&obj, obj.id_, double(time.time) + std::max(0.0f, delaySeconds)});
  if (delaySeconds <= 0) {
    std::vector<GameObject*> sub;
    CollectSubtree(obj, sub);
    // Marking the whole subtree now hides it from Find and keeps pending Starts from running,
    // although the memory stays until the queue is flushed. Delayed requests mark nothing, so the
    // object carries on as usual until it is due.
    for (GameObject* o : sub) o->destroyRequested_ = true;
  }
}

void World::Destroy(Component& c) {
  if (c.destroyed_) return;
  componentDestroyQueue_.push_back({&c, c.id_});
}

void World::DestroyImmediate(GameObject& obj) { DestroyNow(obj); }

// Lists parents before their descendants. DestroyNow depends on this order: callbacks run forwards
// through the list and memory is freed backwards.
void World::CollectSubtree(GameObject& obj, std::vector<GameObject*>& out) {
  out.push_back(&obj);
  for (Transform* t : obj.transform_.children()) CollectSubtree(t->gameObject(), out);
}

void World::DestroyNow(GameObject& root) {
  if (!root.id_.alive()) return;
  std::vector<GameObject*> sub;
  CollectSubtree(root, sub);
  std::vector<LifeId> ids;
  for (GameObject* o : sub) {
    o->destroyRequested_ = true;
    ids.push_back(o->id_);
  }
  // Callbacks first (children after parents, as they were created), memory after.
  for (size_t i = 0; i < sub.size(); ++i) {
    if (!ids[i].alive()) continue;
    GameObject* o = sub[i];
    // Every component of the object gets OnDisable before the first one gets OnDestroy, so an
    // OnDestroy finds its siblings already disabled but still in memory.
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      scheduler.StopAll(c.get());
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      scheduler.StopAll(c.get());  // OnDisable/OnDestroy may not start new ones that outlive it
      // A component that never woke gets no OnDestroy, which keeps the two calls paired.
      if (c->awoken_) c->OnDestroy();
      scheduler.StopAll(c.get());
    }
    for (auto& s : systems_) s->ObjectDestroying(*o);
  }
  if (root.transform_.parent_) std::erase(root.transform_.parent_->children_, &root.transform_);
  root.transform_.parent_ = nullptr;
  root.transform_.Changed();
  // Freeing from the back removes children before parents: a list of root, a, a1, b is freed as b,
  // a1, a, root.
  for (size_t i = sub.size(); i-- > 0;)
    if (ids[i].alive()) RemoveObject(sub[i]);
  tickListsDirty_ = true;
}

// Slots are nulled and not erased because a Tick loop may be walking the same list by index;
// erasing would shift the rest and skip a component. The scrub must run while the object still
// exists, as it asks each component for its gameObject().
void World::RemoveObject(GameObject* obj) {
  obj->MarkDead();
  // Null out the tick lists' pointers now; they are compacted at the end of the frame.
  auto scrub = [&](std::vector<Component*>& v) {
    for (auto& p : v)
      if (p && &p->gameObject() == obj) p = nullptr;
  };
  scrub(updaters_);
  scrub(fixedUpdaters_);
  scrub(lateUpdaters_);
  scrub(guiDrawers_);
  scrub(startQueue_);
  scrub(pendingAwake_);
  // Children go first (DestroyNow frees bottom-up): unlink from the parent, never touch children
  // that may already be gone.
  if (Transform* p = obj->transform_.parent_) std::erase(p->children_, &obj->transform_);
  obj->transform_.parent_ = nullptr;
  obj->transform_.Changed();
  // A child still linked here, such as one attached by a callback after the subtree was collected,
  // is detached and lives on as a root.
  for (Transform* ch : obj->transform_.children_) {
    ch->parent_ = nullptr;
    ch->Changed();
  }
  obj->transform_.children_.clear();
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const std::unique_ptr<GameObject>& p) { return p.get() == obj; });
  if (it != objects_.end()) {
    // Moved out first so that the object's destructor runs after erase has finished and objects_
    // is whole again.
    std::unique_ptr<GameObject> dying = std::move(*it);
    objects_.erase(it);
  }
}

// Each queue is moved out before it is worked through. An object destroyed from a component's
// callback in the first half is still handled in this call, while requests made during the object
// half wait for the next flush.
void World::FlushDestroys() {
  // Components first.
  auto comps = std::move(componentDestroyQueue_);
  componentDestroyQueue_.clear();
  for (auto& entry : comps) {
    Component* const c = entry.first;  // a plain name: lambdas below capture it (not a binding)
    // Destroying the same component twice leaves two entries; the second stops here on its dead
    // id.
    if (!entry.second.alive() || c->destroyed_) continue;
    scheduler.StopAll(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    scheduler.StopAll(c);
    c->MarkDead();
    auto scrub = [&](std::vector<Component*>& v) {
      for (auto& p : v)
        if (p == c) p = nullptr;
    };
    scrub(updaters_);
    scrub(fixedUpdaters_);
    scrub(lateUpdaters_);
    scrub(guiDrawers_);
    scrub(startQueue_);
    scrub(pendingAwake_);
    GameObject& o = c->gameObject();
    std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  // Objects whose time has come; delayed ones wait.
  std::vector<PendingDestroy> keep;
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (auto& d : queue) {
    if (!d.id.alive()) continue;
    // A request without delay is due as soon as it gets here, as game time has not gone back
    // since. The tiny margin absorbs rounding when the time is converted and added.
    if (d.atTime > double(time.time) + 1e-9) {
      keep.push_back(d);
      continue;
    }
    DestroyNow(*d.obj);
  }
  for (auto& k : keep) destroyQueue_.push_back(k);
}

void World::MoveToScene(GameObject& obj, Scene* s) {
  obj.scene_ = s;
  for (Transform* t : obj.transform_.children()) MoveToScene(t->gameObject(), s);
}

void World::DontDestroyOnLoad(GameObject& obj) {
  GameObject& root = obj.transform().root()->gameObject();
  if (&root != &obj)
    log::warn("DontDestroyOnLoad: '{}' is not a root object; its root '{}' is kept instead", obj.name,
              root.name);
  // The whole tree moves because UnloadScene picks its victims by root: a child kept alone would
  // still die with a root left in the old scene.
  MoveToScene(root, scenes.persistent_);
}

// Returns the first match in creation order by scanning all objects. Inactive objects and those
// marked for destruction are not found.
GameObject* World::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (o->name == name && !o->destroyRequested_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}
GameObject* World::FindWithTag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o->tag == tag && !o->destroyRequested_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}
std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->tag == tag && !o->destroyRequested_ && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

void World::RunPendingStarts() {
  // Only components queued before this frame began; Start may queue more (they wait a frame).
  std::vector<Component*> queue;
  // The swap fixes the set for this frame. Components made in the input phase are already queued
  // and start now; those made by a Start callback land in the fresh queue and wait.
  queue.swap(startQueue_);
  for (size_t i = 0; i < queue.size(); ++i) {
    Component* c = queue[i];
    // Empty slots belong to components destroyed while they were queued.
    if (!c) continue;
    if (c->started_ || c->destroyed_) {
      c->startQueued_ = false;
      continue;
    }
    if (!c->isActiveAndEnabled() || c->gameObject().destroyRequested_) {
      // Waits until it is active and enabled again (re-queued on activation).
      c->startQueued_ = false;
      continue;
    }
    // Set before the call, so that disabling and enabling itself inside Start does not queue the
    // component a second time.
    c->started_ = true;
    c->startQueued_ = false;
    c->Start();
  }
}

void World::CompactTickLists() {
  auto nulls = [](std::vector<Component*>& v) { std::erase(v, nullptr); };
  nulls(updaters_);
  nulls(fixedUpdaters_);
  nulls(lateUpdaters_);
  nulls(guiDrawers_);
  nulls(startQueue_);
  tickListsDirty_ = false;
}

namespace {
template <class Fn>
void Tick(std::vector<Component*>& list, Fn fn) {
  // The list is indexed and its size read again on each turn because a callback may append and
  // reallocate it. A component that has not started is skipped, so its first Update never comes
  // before Start.
  const size_t n = list.size();  // components added this frame tick from the next one
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->started() || !c->isActiveAndEnabled() || c->gameObject().destroyed()) continue;
    fn(c);
  }
}
}  // namespace

void World::Frame() {
  clock_.Tick();
  const double now = clock_.Now();
  const double realDt = std::max(0.0, now - lastNow_);
  lastNow_ = now;
  time.frameCount++;
  time.unscaledDeltaTime = float(realDt);
  time.unscaledTime = float(now);
  // The cap applies to real time before scaling. A 0.5 s hitch at time scale 1 gives the game
  // 0.333 s, while unscaledDeltaTime still reports 0.5.
  const float dt = float(std::min(realDt, double(time.maximumDeltaTime))) * time.timeScale;
  time.deltaTime = dt;
  time.time += dt;

  // The profile reads the wall clock between phases; off, each mark is one branch.
  const bool profiling = profile.enabled;
  auto clockNow = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  double mark = profiling ? clockNow() : 0;
  // Slot hints for the fixed sections (checked by name, so worlds may share them).
  static size_t slotFixedScripts = SIZE_MAX, slotInput = SIZE_MAX, slotUpdate = SIZE_MAX, slotRoutines = SIZE_MAX,
                slotLate = SIZE_MAX, slotGui = SIZE_MAX, slotEnd = SIZE_MAX;
  // Books the time since the last mark under the given name and moves the mark, so consecutive
  // laps neither overlap nor leave gaps.
  auto lap = [&](size_t& slot, const char* name) {
    if (!profiling) return;
    const double t = clockNow();
    profile.Add(slot, name, t - mark);
    mark = t;
  };
  auto systemLap = [&](size_t i, int phase) {
    if (!profiling) return;
    const double t = clockNow();
    if (i >= systemSlots_.size()) systemSlots_.resize(systems_.size());  // added during the frame
    SystemSlots& ss = systemSlots_[i];
    // Labels are built once per system and kept, which saves the name lookup and string building
    // on later frames.
    if (ss.labels[0].empty()) {
      const std::string name = systems_[i]->ProfileName();
      ss.labels[0] = name + " fixed";
      ss.labels[1] = name + " animate";
      ss.labels[2] = name + " render";
      ss.labels[3] = name + " input";
      ss.labels[4] = name + " end";
    }
    profile.Add(ss.slots[phase], ss.labels[phase], t - mark);
    mark = t;
  };

  // 2. fixed steps
  fixedAccumulator_ += dt;
  int steps = 0;
  // With a step of zero the accumulator would never shrink and each frame would run all 16 steps,
  // hence the fallback.
  const float fixed = time.fixedDeltaTime > 0 ? time.fixedDeltaTime : 0.02f;
  // At 60 frames a second and a 0.02 step, the first frame holds 0.0167 and runs no step; the
  // second holds 0.0333, runs one and keeps 0.0133. The sixth reaches 0.02 exactly, and the small
  // tolerance keeps rounding from delaying that step.
  while (fixedAccumulator_ >= fixed - 1e-7 && steps < 16) {
    fixedAccumulator_ -= fixed;
    ++steps;
    time.inFixedStep = true;
    const float saved = time.deltaTime;
    // Code called during the step reads the fixed length from deltaTime; the frame's own value is
    // put back afterwards.
    time.deltaTime = fixed;
    Tick(fixedUpdaters_, [](Component* c) { c->FixedUpdate(); });
    lap(slotFixedScripts, "fixed scripts");
    for (size_t i = 0; i < systems_.size(); ++i) {
      systems_[i]->FixedStep(fixed);
      systemLap(i, 0);
    }
    scheduler.ResumeFixedPhase();
    lap(slotFixedScripts, "fixed scripts");
    time.deltaTime = saved;
    time.inFixedStep = false;
  }
  // The longest accepted frame, 0.333 s at scale 1, runs 16 steps of 0.02 (0.32 s), and the
  // remaining 0.0133 s is dropped.
  if (steps == 16) fixedAccumulator_ = 0;  // far behind: drop the backlog instead of spiralling

  // A phase whose systems are timed together, except those profiled apart (their time is taken
  // out of the shared section). By index: a callback of the phase (a room message, a click, a
  // scene load) may add a system.
  auto systemsPhase = [&](void (WorldSystem::*step)(), size_t& slot, const char* name, int phase) {
    for (size_t i = 0; i < systems_.size(); ++i) {
      // With systems A, B and C and only B timed apart, A's time is booked to the shared section
      // before B runs, B gets its own section, and C falls into the shared one at the next lap.
      const bool apart = profiling && systems_[i]->ProfiledApart();
      if (apart) lap(slot, name);
      (systems_[i].get()->*step)();
      if (apart) systemLap(i, phase);
    }
  };

  // 3-9
  systemsPhase(&WorldSystem::Input, slotInput, "input", 3);
  lap(slotInput, "input");
  // Starts run just before Update, so a component can start and update in the same frame. Their
  // time is counted under "update".
  RunPendingStarts();
  Tick(updaters_, [](Component* c) { c->Update(); });
  lap(slotUpdate, "update");
  scheduler.ResumeUpdatePhase();
  lap(slotRoutines, "routines");
  for (size_t i = 0; i < systems_.size(); ++i) {
    systems_[i]->Animate(dt);
    systemLap(i, 1);
  }
  Tick(lateUpdaters_, [](Component* c) { c->LateUpdate(); });
  lap(slotLate, "late update");
  Tick(guiDrawers_, [](Component* c) { c->OnGUI(); });
  lap(slotGui, "gui");
  for (size_t i = 0; i < systems_.size(); ++i) {
    systems_[i]->Render();
    systemLap(i, 2);
  }

  // 10-12
  scheduler.ResumeEndOfFramePhase();
  // Destroys come before loads, so objects dropped this frame are gone before scenes change.
  // Compacting comes last, when no phase is walking the lists.
  FlushDestroys();
  ApplyPendingLoads();
  systemsPhase(&WorldSystem::EndFrame, slotEnd, "end of frame", 4);
  scheduler.Compact();
  CompactTickLists();
  memory::AdviseHeapGrowth();
  lap(slotEnd, "end of frame");
  if (profiling) profile.CountFrame();
}

// --- profile ---

std::string WorldSystem::ProfileName() const {
  const char* raw = typeid(*this).name();
  int status = 0;
  // The demangler returns memory from malloc, so the pointer frees it with std::free. If
  // demangling fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && d ? d.get() : raw;
  if (name.rfind("ash::", 0) == 0) name.erase(0, 5);
  return name;
}

// slot is the caller's remembered index and only a hint. It is trusted if the name there matches;
// otherwise the sections are searched, a new one is appended if needed, and the hint is corrected
// for next time.
void FrameProfile::Add(size_t& slot, const std::string& name, double seconds) {
  if (slot >= sections_.size() || sections_[slot].name != name) {
    slot = sections_.size();
    for (size_t i = 0; i < sections_.size(); ++i)
      if (sections_[i].name == name) slot = i;
    if (slot == sections_.size()) sections_.push_back({name, 0});
  }
  sections_[slot].seconds += seconds;
}

// The usual case compares the literal directly and avoids building a std::string for every lap.
void FrameProfile::Add(size_t& slot, const char* name, double seconds) {
  if (slot < sections_.size() && sections_[slot].name == name) {
    sections_[slot].seconds += seconds;
    return;
  }
  Add(slot, std::string(name), seconds);
}

double FrameProfile::Seconds(const std::string& name) const {
  for (const Section& s : sections_)
    if (s.name == name) return s.seconds;
  return 0;
}

void FrameProfile::Reset() {
  // Sections keep their places so that remembered slots still match.
  for (Section& s : sections_) s.seconds = 0;
  frames_ = 0;
}

// Counts game time, which stands still at a time scale of 0; maxFrames is what ends the loop then.
void World::RunFor(double seconds, int maxFrames) {
  const double end = double(time.time) + seconds;
  for (int i = 0; i < maxFrames && double(time.time) < end - 1e-9 && !quitRequested; ++i) Frame();
}

void World::ApplyPendingLoads() { scenes.ApplyPending(); }

void World::ApplicationPause(bool paused) {
  // Callbacks may create or destroy objects, so they run over a snapshot, and each id is checked
  // before its component is used.
  std::vector<std::pair<Component*, LifeId>> all;
  for (auto& o : objects_)
    for (auto& c : o->components_) all.push_back({c.get(), c->id_});
  for (auto& [c, id] : all) {
    if (id.alive() && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

// Destroys the scene's objects but leaves the Scene itself to the caller, so scene pointers stay
// valid during the callbacks.
void World::UnloadScene(Scene& s) {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o->scene_ == &s && !o->transform_.parent()) roots.push_back(o.get());
  std::vector<LifeId> ids;
  for (GameObject* r : roots) ids.push_back(r->id_);
  for (size_t i = 0; i < roots.size(); ++i)
    if (ids[i].alive()) DestroyNow(*roots[i]);
  s.loaded_ = false;
}

// --- SceneManager ---

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}
void SceneManager::AddAlias(const std::string& alias, const std::string& name) { aliases_[alias] = name; }
// A registered name wins over an alias of the same spelling. Aliases are followed one step only:
// an alias of an alias resolves to nothing.
std::string SceneManager::Canonical(const std::string& name) const {
  if (builders_.count(name)) return name;
  auto it = aliases_.find(name);
  if (it != aliases_.end() && builders_.count(it->second)) return it->second;
  return {};
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!Has(name)) {
    log::error("LoadScene: no scene named '{}' is in the build; the request was ignored", name);
    return;
  }
  pending_.push_back({name, mode});
}

void SceneManager::ApplyPending() {
  // Loads requested while a scene is being built wait for the next frame's end.
  auto list = std::move(pending_);
  pending_.clear();
  // Two Single loads queued in one frame are both carried out; the second unloads the scene the
  // first has just built.
  for (auto& p : list) Apply(p);
}

void SceneManager::Apply(const Pending& p) {
  const std::string canonical = Canonical(p.name);
  if (canonical.empty()) return;
  if (p.mode == LoadSceneMode::Single) {
    std::vector<Scene*> old;
    for (auto& s : scenes_)
      if (s.get() != persistent_) old.push_back(s.get());
    // A Single load clears out additive scenes as well and sparing only the persistent one. The
    // old objects are destroyed before the new builder runs, so the two sets never mix.
    active_ = nullptr;
    for (Scene* s : old) world_.UnloadScene(*s);
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() != persistent_; });
  }
  auto scene = std::make_unique<Scene>(canonical, nextHandle_++);
  Scene& ref = *scene;
  scenes_.push_back(std::move(scene));
  if (p.mode == LoadSceneMode::Single || !active_) active_ = &ref;
  Scene* savedBuild = world_.buildScene_;
  // Objects created without a parent go to the new scene even when an additive load leaves another
  // scene active. The old value is restored afterwards in case loads are nested.
  world_.buildScene_ = &ref;
  world_.BeginBatch();
  builders_[canonical](world_, ref);
  // Awake and OnEnable run here, once the builder has wired everything and while buildScene_ is
  // still set, so objects they create join this scene. isLoaded() is still false at that point,
  // and Start waits for a later frame.
  world_.EndBatch();
  world_.buildScene_ = savedBuild;
  ref.loaded_ = true;
  world_.trace.Emit("scene_loaded", {{"name", canonical}, {"mode", ToString(p.mode)}});
  log::info("scene '{}' loaded ({})", canonical, ToString(p.mode));
  sceneLoaded.Invoke(ref, p.mode);
}

// --- Trace ---

bool Trace::Open(const std::string& path) {
  // Closing first lets a trace be redirected; opening for writing empties an existing file.
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    log::error("trace: cannot open '{}' for writing; tracing is off", path);
    return false;
  }
  return true;
}
void Trace::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
void Trace::Emit(const std::string& event, const nlohmann::json& fields) {
  if (!file_) return;
  nlohmann::json line = nlohmann::json::object();
  // Rounds to milliseconds: 1.23456 becomes 1235 and is written as 1.235.
  line["t"] = std::round(double(time_.time) * 1000.0) / 1000.0;
  line["frame"] = time_.frameCount;
  line["event"] = event;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  const std::string s = line.dump() + "\n";
  std::fwrite(s.data(), 1, s.size(), file_);
  // Flushing each line hands it to the system at once, so events already written survive a crash
  // of the program.
  std::fflush(file_);
}

}  // namespace ash
