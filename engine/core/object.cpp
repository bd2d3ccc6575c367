/*
 * Implements the scene hierarchy's transforms, the table that tells live ids from dead ones, and
 * the parts of components and game objects that pass work on to their World. World matrices are
 * composed through the parent chain and stamped, so a child can tell which parent matrix it was
 * built from. Setters that take world values convert them to local ones and go through the local
 * setters. MarkDead releases an id, which changes the generation of its slot, so older copies of
 * that id no longer match. The slot bookkeeping is shared by the whole process and guarded by a
 * mutex.
 */
#include "engine/core/object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ash {

// Takes degrees; (0, 90, 0) turns +z onto +x.
Quat QuatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  // z first, then x, then y (intrinsic yaw-pitch-roll as the editor shows it).
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
         glm::angleAxis(r.z, Vec3(0, 0, 1));
}

Vec3 EulerFromQuat(const Quat& q) {
  const Mat4 m = glm::mat4_cast(q);
  float x, y, z;
  // The YXZ extraction mirrors the product order in QuatFromEuler, which is why y comes out first.
  glm::extractEulerAngleYXZ(m, y, x, z);
  Vec3 deg = glm::degrees(Vec3(x, y, z));
  // Negative angles move up one turn, so -90 reads back as 270. The three angles may differ from
  // those a rotation was built with and still describe the same rotation.
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0) deg[i] += 360.0f;
  return deg;
}

// --- Transform ---

namespace {
// Shared by every transform, so a stamp is never reused (64 bits: a child compares its parent's
// stamp with the one it was composed from, and a wrapped counter could match a stale one).
uint64_t nextWorldStamp = 0;
}  // namespace

void Transform::ComposeWorld() const {
  // translate * rotate * scale, filled in directly (the same values as the three products).
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  Mat4 local;
  local[0] = Vec4(r[0] * localScale_.x, 0.0f);
  local[1] = Vec4(r[1] * localScale_.y, 0.0f);
  local[2] = Vec4(r[2] * localScale_.z, 0.0f);
  local[3] = Vec4(localPosition_, 1.0f);
  if (parent_) {
    world_ = parent_->localToWorld() * local;
    // Read after localToWorld(), so the stamp belongs to the matrix just multiplied even if that
    // call recomposed the parent.
    parentStamp_ = parent_->worldStamp_;
  } else {
    world_ = local;
  }
  worldValid_ = true;
  // Incremented before use: the first stamp is 1, so 0 never marks a composed matrix.
  ++nextWorldStamp;
  worldStamp_ = nextWorldStamp;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  // Only the parent's matrix is needed, so asking for a position does not compose this transform's
  // own.
  return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}
void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(world, 1.0f)) : world);
}
Quat Transform::rotation() const {
  // Multiplies quaternions up to the root instead of reading the matrix, whose columns also carry
  // scale.
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(const Quat& world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}
// Multiplies scales axis by axis up to the root: 3 under a parent of 2 gives 6. Rotations between
// levels are ignored, so the skew of a rotated child under an unevenly scaled parent is not
// represented.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocal() * Vec4(p, 1.0f));
}
void Transform::Rotate(const Vec3& eulerDegrees) {
  // Multiplying on the right turns about the transform's own axes, not the parent's.
  SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees));
}
void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  // A target at the transform's own position gives no direction, so the rotation stays as it was.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  Vec3 up = worldUp;
  // Within about 0.8 degrees of straight up or down (cosine above 0.9999) the cross product below
  // shrinks towards zero and no longer gives a dependable right axis; for a y-up world, +z
  // replaces it.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // Left-handed: forward = +z. Build a basis with z = dir.
  Vec3 right = glm::normalize(glm::cross(up, dir));
  // Already unit length, because `dir` and `right` are perpendicular unit vectors.
  Vec3 realUp = glm::cross(dir, right);
  glm::mat3 basis(right, realUp, dir);
  SetRotation(glm::quat_cast(basis));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // The walk starts at the new parent itself, so parenting to oneself is refused too. A cycle
  // would keep every loop that climbs to the root from ending.
  for (Transform* t = newParent; t; t = t->parent_)
    if (t == this) {
      log::warn("SetParent: '{}' cannot become a child of its own descendant; ignored", owner_->name);
      return;
    }
  // Captured before parent_ changes, because these getters climb through the current parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  Changed();
  // Without keepWorld the local values stay and the object moves to wherever they place it under
  // the new parent.
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    // Undoes lossyScale under the new parent: world scale 6 under 2 becomes local 3. An axis where
    // the parent's scale is 0 takes the world value instead of dividing by zero.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  // A child lives in its root's scene.
  if (parent_ && parent_->owner_->scene_ != owner_->scene_)
    owner_->world_->MoveToScene(*owner_, parent_->owner_->scene_);
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= int(children_.size())) return nullptr;
  return children_[size_t(i)];
}
// Each path segment matches direct children only. When siblings share a name, a failed search
// below the first goes on to the next, so "a/b" finds b under a second "a".
Transform* Transform::Find(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (Transform* c : children_)
    if (c->owner_->name == head) {
      if (slash == std::string::npos) return c;
      if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
  return nullptr;
}
// Depth-first: a match deep under an earlier child wins over a later direct child.
Transform* Transform::FindDeep(const std::string& name) const {
  for (Transform* c : children_) {
    if (c->owner_->name == name) return c;
    if (Transform* d = c->FindDeep(name)) return d;
  }
  return nullptr;
}
Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}
// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}
int Transform::GetSiblingIndex() const {
  // Roots report 0, the same as a first child.
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i] == this) return int(i);
  return 0;
}

// --- LifeTable ---

namespace {
// Decides which slot Acquire hands out: a released one if there is one, otherwise `next`.
struct FreeSlots {
  std::mutex mutex;
  std::vector<uint32_t> free;  // released slots, reused last-in first-out
  uint32_t next = 0;           // slots below this have been handed out at least once
  size_t live = 0;
};
// Never destroyed: objects held by statics die during the program's exit and still release.
FreeSlots& Slots() {
  static FreeSlots* slots = std::make_unique<FreeSlots>().release();
  return *slots;
}
}  // namespace

struct LifeTableAccess {
  // Returns a reference so that Acquire can install a new page through it.
  static uint32_t*& Page(uint32_t p) { return LifeTable::pages_[p]; }
};

LifeId LifeTable::Acquire() {
  FreeSlots& s = Slots();
  std::lock_guard lock(s.mutex);
  uint32_t index;
  if (!s.free.empty()) {
    index = s.free.back();
    s.free.pop_back();
  } else {
    index = s.next;
    // The high bits of an index select the page, the low bits the slot within it.
    const uint32_t page = index >> kPageBits;
    assert(page < kMaxPages && "LifeTable: more than 64 Mi objects and components alive at once");
    uint32_t*& slots = LifeTableAccess::Page(page);
    if (!slots) {
      // Pages live as long as the process: ids of any age must stay checkable. Generations
      // start at 1 (0 names nothing).
      slots = std::make_unique<uint32_t[]>(kPageSlots).release();
      std::fill(slots, slots + kPageSlots, 1u);
    }
    ++s.next;
  }
  ++s.live;
  // A reused slot keeps the generation Release left there: slot 5 is first {5, 1}, and after one
  // release {5, 2}, so the old id no longer matches.
  return LifeId{index, GenerationAt(index)};
}

void LifeTable::Release(LifeId id) {
  if (!id.alive()) return;
  FreeSlots& s = Slots();
  std::lock_guard lock(s.mutex);
  uint32_t& g = LifeTableAccess::Page(id.index >> kPageBits)[id.index & (kPageSlots - 1)];
  // Checked again under the lock, since the test above ran without it. Releasing one id twice
  // would otherwise put the slot on the free list twice and give two holders the same id.
  if (g != id.generation) return;
  if (++g == 0) g = 1;  // after 4 Gi reuses of one slot; 0 stays "nothing"
  s.free.push_back(id.index);
  --s.live;
}

size_t LifeTable::LiveCount() {
  FreeSlots& s = Slots();
  std::lock_guard lock(s.mutex);
  return s.live;
}

// --- Component ---

void Component::MarkDead() {
  LifeTable::Release(id_);
  // Cleared only after Release has used it. No slot has generation 0, so a repeated call releases
  // nothing.
  id_.generation = 0;
  if (token_) token_->alive = false;
}

const std::shared_ptr<LifeToken>& Component::lifeToken() const {
  // Created on first request; a token first asked for after death starts out dead.
  if (!token_) token_ = std::make_shared<LifeToken>(LifeToken{id_.alive()});
  return token_;
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
Time& Component::time() const { return object_->world().time; }
Random& Component::random() const { return object_->world().random; }
const std::string& Component::name() const { return object_->name; }

void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  // The flag is not written here; World receives the change.
  object_->world().SetComponentEnabled(*this, on);
}
bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine r, std::string name) {
  if (!object_->activeInHierarchy() || destroyed_) {
    log::warn("StartCoroutine '{}' on '{}': the object is inactive; the routine was not started", name,
              object_->name);
    return {};
  }
  return world().scheduler.Start(this, std::move(r), std::move(name));
}
void Component::StopCoroutine(RoutineHandle h) { world().scheduler.Stop(h); }
void Component::StopCoroutine(const std::string& name) { world().scheduler.StopByName(this, name); }
void Component::StopAllCoroutines() { world().scheduler.StopAll(this); }

bool Component::HandleMessage(const std::string& name, const std::any& arg) {
  if (!messages_) return false;
  auto it = messages_->find(name);
  if (it == messages_->end()) return false;
  auto fn = it->second;  // the handler may re-register itself
  fn(arg);
  return true;
}

// --- GameObject ---

GameObject::GameObject(World& world, Scene* scene, std::string n)
    : transform_(*this), name(std::move(n)), world_(&world), scene_(scene) {}

GameObject::~GameObject() { MarkDead(); }

void GameObject::MarkDead() {
  LifeTable::Release(id_);
  id_.generation = 0;
  if (token_) token_->alive = false;
  // Components die with their object, so ids and tokens of both go dead together.
  for (auto& c : components_) c->MarkDead();
}

const std::shared_ptr<LifeToken>& GameObject::lifeToken() const {
  if (!token_) token_ = std::make_shared<LifeToken>(LifeToken{id_.alive()});
  return token_;
}

bool GameObject::activeInHierarchy() const {
  // One inactive ancestor is enough to make the object inactive.
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (on == activeSelf_) return;
  world_->SetObjectActive(*this, on);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  // Set before World is notified, because the component reaches its transform, world and name
  // through it.
  c->object_ = this;
  // Taken before the move, which leaves `c` null.
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->OnComponentAttached(ref);
}

bool GameObject::SendMessage(const std::string& msg, const std::any& arg) {
  bool any = false;
  // Copy: a handler may add components.
  std::vector<Component*> list;
  for (auto& c : components_) list.push_back(c.get());
  // The flag is read at each turn, so a component marked destroyed by an earlier handler is
  // skipped.
  for (Component* c : list)
    if (!c->destroyed_ && c->HandleMessage(msg, arg)) any = true;
  return any;
}

bool GameObject::BroadcastMessage(const std::string& msg, const std::any& arg) {
  // The object itself comes first, then its children depth-first. Inactive objects are reached
  // too, as activity is not checked.
  bool any = SendMessage(msg, arg);
  // A copy, because a handler may reparent objects and change the child list during the walk.
  std::vector<Transform*> kids = transform_.children();
  for (Transform* t : kids)
    if (t->gameObject().BroadcastMessage(msg, arg)) any = true;
  return any;
}

}  // namespace ash
