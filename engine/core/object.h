#pragma once
// Scene objects: GameObject (name, tag, layer, active flag, Transform, components) and Component
// (enabled flag and the lifecycle callbacks). Coordinates follow the game's convention:
// +x right, +y up, +z forward (left-handed), metres and degrees at the API edge.
#include <any>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace ash {

class GameObject;
class Component;
class Scene;
class World;
struct Time;
class Random;
struct Collision;
class Collider;

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Euler angles in degrees (x pitch, y yaw, z roll), applied z, x, y like the editor shows them.
Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // The local pose. Every write goes through a setter, which marks this transform's world matrix
  // stale; reads of world values compose only what changed, here or above.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Changed();
  }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    Changed();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Changed();
  }
  void SetLocalPose(const Vec3& p, const Quat& q, const Vec3& s) {
    localPosition_ = p;
    localRotation_ = q;
    localScale_ = s;
    Changed();
  }

  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  // Cached until this transform or an ancestor changes.
  const Mat4& localToWorld() const {
    if (!Current()) ComposeWorld();
    return world_;
  }
  Mat4 worldToLocal() const;
  // Changes each time the world matrix is composed anew: equal stamps mean an unchanged world
  // pose (a cheap test for systems that mirror transforms, such as physics).
  uint64_t worldStamp() const {
    if (!Current()) ComposeWorld();
    return worldStamp_;
  }
  // The matrix and its stamp from one check of the chain above.
  const Mat4& localToWorld(uint64_t& stamp) const {
    if (!Current()) ComposeWorld();
    stamp = worldStamp_;
    return world_;
  }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(const Vec3& eulerDegrees);  // local axes
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

  Transform* parent() const { return parent_; }
  // Re-parents; with keepWorld the world pose is preserved. A cycle is refused with a log line.
  void SetParent(Transform* newParent, bool keepWorld = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name; "a/b" walks down a path.
  Transform* Find(const std::string& path) const;
  // Any descendant by name, depth first.
  Transform* FindDeep(const std::string& name) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;

 private:
  friend class GameObject;
  friend class World;
  // A change marks only this transform: its descendants find out when they are read, by their
  // parents' stamps (moving a crowd's roots walks none of their subtrees).
  void Changed() { worldValid_ = false; }
  // The cached matrix holds when this pose is unchanged and every ancestor's matrix is the one
  // it was composed from, up to the root.
  bool Current() const {
    for (const Transform* t = this;; t = t->parent_) {
      if (!t->worldValid_) return false;
      if (!t->parent_) return true;
      if (t->parent_->worldStamp_ != t->parentStamp_) return false;
    }
  }
  void ComposeWorld() const;

  // In the order a frame reads them: the links, flags and local pose come first, then the world
  // matrix; the child list (walked on structural changes only) comes last.
  GameObject* owner_;
  Transform* parent_ = nullptr;
  mutable bool worldValid_ = false;  // this pose unchanged since the matrix was composed
  mutable uint64_t worldStamp_ = 0;
  mutable uint64_t parentStamp_ = 0;  // the parent's stamp the matrix was composed from
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  std::vector<Transform*> children_;
};

class Component {
 public:
  Component() = default;
  virtual ~Component() { MarkDead(); }
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Lifecycle, in the order the world calls them (see World).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnApplicationPause(bool) {}
  // The immediate-mode interface draws here, once per frame after LateUpdate.
  virtual void OnGUI() {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  Time& time() const;
  Random& random() const;
  const std::string& name() const;

  template <class T = Component>
  Ref<T> self() {
    return Ref<T>(static_cast<T*>(this), id_);
  }
  // Alive from construction until the component is destroyed (or its object is).
  LifeId lifeId() const { return id_; }
  // A reference-counted flag for holders of a std::weak_ptr; prefer lifeId().
  const std::shared_ptr<LifeToken>& lifeToken() const;

  // Routines owned by this component.
  RoutineHandle StartCoroutine(Routine r, std::string name = {});
  void StopCoroutine(RoutineHandle h);
  void StopCoroutine(const std::string& name);
  void StopAllCoroutines();

  // Named methods reachable by send-message and animation events.
  using MessageFn = std::function<void(const std::any&)>;
  void RegisterMessage(const std::string& name, MessageFn fn) { Messages()[name] = std::move(fn); }
  template <class T>
  void RegisterMessage(const std::string& name, void (T::*method)()) {
    T* obj = static_cast<T*>(this);
    Messages()[name] = [obj, method](const std::any&) { (obj->*method)(); };
  }
  template <class T, class A>
  void RegisterMessage(const std::string& name, void (T::*method)(A)) {
    using Arg = std::decay_t<A>;
    T* obj = static_cast<T*>(this);
    Messages()[name] = [obj, method, name](const std::any& a) {
      if (const Arg* v = std::any_cast<Arg>(&a)) (obj->*method)(*v);
      else if constexpr (std::is_arithmetic_v<Arg>) {
        if (const float* f = std::any_cast<float>(&a)) (obj->*method)(Arg(*f));
        else if (const int* i = std::any_cast<int>(&a)) (obj->*method)(Arg(*i));
        else if (const double* d = std::any_cast<double>(&a)) (obj->*method)(Arg(*d));
        else (obj->*method)(Arg{});
      } else (obj->*method)(Arg{});
    };
  }
  bool HandleMessage(const std::string& name, const std::any& arg);
  bool HasMessage(const std::string& name) const { return messages_ && messages_->count(name) != 0; }

  // Which per-frame callbacks this component's class overrides (set by AddComponent).
  struct Ticks {
    bool update = false, fixed = false, late = false, gui = false;
  };
  const Ticks& ticks() const { return ticks_; }

 private:
  friend class GameObject;
  friend class World;
  void MarkDead();  // the id and the token read dead from here on (idempotent)
  using MessageTable = std::unordered_map<std::string, MessageFn>;
  MessageTable& Messages() {
    if (!messages_) messages_ = std::make_unique<MessageTable>();
    return *messages_;
  }
  // The fields every frame reads (tick lists, handle checks) come first; the base stays small
  // so that a derived component's own fields share its first cache lines.
  GameObject* object_ = nullptr;
  LifeId id_ = LifeTable::Acquire();
  mutable std::shared_ptr<LifeToken> token_;  // made on first request
  std::unique_ptr<MessageTable> messages_;    // made on the first registration
  Ticks ticks_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;
  bool startQueued_ = false;
};

class GameObject {
 public:
  GameObject(World& world, Scene* scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Declared first: the layer, the flags and the transform's hot fields share the object's first
  // cache lines (physics reads the layer of every collider on every sync).
  int layer = 0;

 private:
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  Transform transform_;

 public:
  std::string name;
  std::string tag = "Untagged";

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool destroyed() const { return destroyRequested_; }
  bool CompareTag(const std::string& t) const { return tag == t; }

  Ref<GameObject> self() { return Ref<GameObject>(this, id_); }
  LifeId lifeId() const { return id_; }
  const std::shared_ptr<LifeToken>& lifeToken() const;  // see Component::lifeToken
  // The object's place in creation order: later objects have larger serials (1 is the first).
  uint64_t serial() const { return serial_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth first; inactive objects only when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls every component's handler of that name; returns whether any handled it.
  bool SendMessage(const std::string& name, const std::any& arg = {});
  // Also every descendant's.
  bool BroadcastMessage(const std::string& name, const std::any& arg = {});

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void AttachComponent(std::unique_ptr<Component> c);

  World* world_;
  Scene* scene_;
  void MarkDead();  // this object's and its components' ids read dead from here on
  std::vector<std::unique_ptr<Component>> components_;
  LifeId id_ = LifeTable::Acquire();
  mutable std::shared_ptr<LifeToken> token_;  // made on first request
  uint64_t serial_ = 0;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from ash::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  // A class ticks only when it (or a base between it and Component) declares the callback.
  raw->ticks_.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  raw->ticks_.fixed = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  raw->ticks_.late = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  raw->ticks_.gui = !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
  AttachComponent(std::move(c));
  return raw;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* ch : transform_.children())
    if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* ch : transform_.children()) {
    auto sub = ch->gameObject().GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}
template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace ash
