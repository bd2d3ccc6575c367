/*
 * Hands out objects by template name, reusing returned ones before building new ones. An object
 * handed out is tracked in out_; Destroy deactivates it and moves it to free_, and Instantiate
 * moves it back. Both hold refs, so an object that went away elsewhere is passed over.
 */
#include "kits/character/pool.h"

namespace ash::character {

GameObject* ObjectPool::Instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent) {
  auto& list = free_[t.name];
  while (!list.empty()) {
    Ref<GameObject> r = list.back();
    list.pop_back();
    if (!r) continue;  // went with its scene
    r->transform().SetParent(parent, false);
    r->transform().SetPosition(pos);
    r->transform().SetRotation(rot);
    r->SetActive(true);
    out_[r.get()] = {t.name, r};
    return r.get();
  }
  GameObject* obj = world_.Instantiate(t, pos, rot, parent);
  if (obj) out_[obj] = {t.name, obj->self()};
  return obj;
}

bool ObjectPool::InstantiatedWithPool(const GameObject& obj) const {
  // The key alone is not enough: a new object can sit at the address of a gone one whose entry
  // remains.
  auto it = out_.find(&obj);
  return it != out_.end() && it->second.ref.get() == &obj;
}

bool ObjectPool::Destroy(GameObject& obj) {
  if (!InstantiatedWithPool(obj)) return false;
  auto it = out_.find(&obj);
  obj.SetActive(false);
  free_[it->second.templateName].push_back(obj.self());
  out_.erase(it);
  return true;
}

size_t ObjectPool::pooledCount(const std::string& templateName) const {
  auto it = free_.find(templateName);
  if (it == free_.end()) return 0;
  size_t n = 0;
  for (const auto& r : it->second) n += bool(r);
  return n;
}

}  // namespace ash::character
