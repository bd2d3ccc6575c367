#pragma once
// The world: every scene, object, routine and system of one running game, and its frame loop.
//
// Frame order (each step completes before the next begins):
//   1. clock tick, time update
//   2. fixed steps (accumulator of fixedDeltaTime): FixedUpdate, system FixedStep (physics),
//      routines waiting on FixedStep
//   3. system Input
//   4. Start for components that have not started (objects created last frame or earlier)
//   5. Update
//   6. routines (Wait, WaitRealtime, NextFrame, Until)
//   7. system Animate (animation events)
//   8. LateUpdate
//   9. OnGUI, then system Render
//  10. routines waiting on EndOfFrame
//  11. deferred destroys
//  12. pending scene loads (builders run, objects Awake/OnEnable, sceneLoaded raised)
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace ash {

// Where a frame's time goes, phase by phase and system by system. Off by default; when on, each
// frame adds wall-clock seconds to its sections (a handful of clock reads a frame).
class FrameProfile {
 public:
  bool enabled = false;
  struct Section {
    std::string name;
    double seconds = 0;
  };
  // In first-seen order: "fixed scripts", "<System> fixed", "input", "update", "routines",
  // "<System> animate", "late update", "gui", "<System> render", "end of frame"; systems
  // profiled apart add "<System> input" and "<System> end".
  const std::vector<Section>& sections() const { return sections_; }
  uint64_t frames() const { return frames_; }
  double Seconds(const std::string& name) const;  // 0 for an unknown section
  void Reset();

  // Used by World::Frame.
  // `slot` caches where the section sits; it is checked against the name.
  void Add(size_t& slot, const char* name, double seconds);
  void Add(size_t& slot, const std::string& name, double seconds);
  void CountFrame() { ++frames_; }

 private:
  std::vector<Section> sections_;
  uint64_t frames_ = 0;
};

// Engine modules (physics, animation, rendering ...) hook into the frame loop through this.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void FixedStep(float /*dt*/) {}  // after FixedUpdate callbacks
  virtual void Input() {}
  virtual void Animate(float /*dt*/) {}    // after Update and its routines
  virtual void Render() {}                 // after LateUpdate and OnGUI
  virtual void EndFrame() {}               // after deferred destroys and scene loads
  virtual void ObjectDestroying(GameObject&) {}
  // The profile's label; the class name by default.
  virtual std::string ProfileName() const;
  // The profile shows this system's Input and EndFrame work as sections of their own ("<name>
  // input", "<name> end"); else they count in "input" and "end of frame".
  virtual bool ProfiledApart() const { return false; }
};

class World {
 public:
  // The clock is not owned; it must outlive the world.
  explicit World(Clock& clock, uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time time;
  Random random;
  Scheduler scheduler{time};
  EventBus events;
  Trace trace{time};
  TemplateRegistry templates;  // networked and by-name instantiation
  TemplateRegistry resources;  // the resource store (Resources.Load)
  SceneManager scenes{*this};

  // --- objects ---
  // Created in the active scene (or the given one). Outside a scene load or Instantiate, each
  // component's Awake/OnEnable runs as it is added.
  GameObject& CreateObject(const std::string& name, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& t, const Vec3& pos = Vec3(0), const Quat& rot = Quat(1, 0, 0, 0),
                          Transform* parent = nullptr);
  GameObject* InstantiateByName(const std::string& templateName, const Vec3& pos = Vec3(0),
                                const Quat& rot = Quat(1, 0, 0, 0), Transform* parent = nullptr);
  // Deferred to the end of the frame (delaySeconds > 0: after that much game time).
  void Destroy(GameObject& obj, float delaySeconds = 0);
  void Destroy(Component& c);
  void DestroyImmediate(GameObject& obj);
  void DontDestroyOnLoad(GameObject& obj);

  GameObject* Find(const std::string& name) const;        // active objects only
  GameObject* FindWithTag(const std::string& tag) const;  // active objects only
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_)
      if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy()))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy()))
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }
  size_t objectCount() const { return objects_.size(); }
  // Objects created so far (the serial of the latest one), and a walk over the objects created
  // after `mark` (an earlier value of it), oldest first, destroyed ones included until they are
  // gone: a registry that follows new objects looks at each once instead of at all every frame.
  uint64_t objectsCreated() const { return objectsCreated_; }
  template <class F>
  void ForEachObjectCreatedAfter(uint64_t mark, F&& f) const {
    size_t i = objects_.size();
    while (i > 0 && objects_[i - 1]->serial_ > mark) --i;  // objects_ is in creation order
    for (; i < objects_.size(); ++i) f(*objects_[i]);
  }

  // Groups creation so that Awake/OnEnable run after the whole group is built (as a scene
  // load or Instantiate does). Nested batches flush at the outermost end.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // --- frame loop ---
  void Frame();
  // Runs frames until game time has advanced by `seconds` (headless tests).
  void RunFor(double seconds, int maxFrames = 10'000'000);
  void ApplyPendingLoads();
  void ApplicationPause(bool paused);
  bool quitRequested = false;
  FrameProfile profile;

  // --- systems ---
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systemIndex_[typeid(T)] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  T& GetOrAddSystem() {
    if (T* s = GetSystem<T>()) return *s;
    return AddSystem<T>(*this);
  }

  // Internal, used by GameObject/Component.
  void OnComponentAttached(Component& c);
  void SetObjectActive(GameObject& obj, bool on);
  void SetComponentEnabled(Component& c, bool on);
  Scene* CurrentBuildScene() const;
  void MoveToScene(GameObject& obj, Scene* s);  // with its subtree

 private:
  friend class SceneManager;
  void ActivateTree(GameObject& obj);    // Awake/OnEnable where now active
  void DeactivateTree(GameObject& obj);  // OnDisable and routines stopped where now inactive
  void RunPendingStarts();
  void FlushDestroys();
  void DestroyNow(GameObject& obj);
  void CollectSubtree(GameObject& obj, std::vector<GameObject*>& out);
  void RemoveObject(GameObject* obj);
  void UnloadScene(Scene& s);
  void CompactTickLists();

  Clock& clock_;
  double lastNow_ = 0;
  double fixedAccumulator_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  struct SystemSlots {
    size_t slots[5] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};  // fixed, animate, render, input, end
    std::string labels[5];
  };
  std::vector<SystemSlots> systemSlots_;  // parallel to systems_, for the profile
  std::unordered_map<std::type_index, WorldSystem*> systemIndex_;

  std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_, guiDrawers_, startQueue_;
  bool tickListsDirty_ = false;
  std::vector<Component*> pendingAwake_;
  int batchDepth_ = 0;
  Scene* buildScene_ = nullptr;

  struct PendingDestroy {
    GameObject* obj;
    LifeId id;
    double atTime;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<std::pair<Component*, LifeId>> componentDestroyQueue_;
  uint64_t objectsCreated_ = 0;
};

// The one-instance manager pattern: the first live instance claims `instance` and survives
// scene loads; a later copy destroys its own scene object. Returns false for such a copy.
template <class T>
bool ClaimSingleInstance(T& self, Ref<T>& instance) {
  if (instance && instance.get() != &self) {
    self.world().Destroy(self.gameObject());
    return false;
  }
  instance = self.template self<T>();
  self.world().DontDestroyOnLoad(self.gameObject());
  return true;
}

}  // namespace ash
