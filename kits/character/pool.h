#pragma once
// The object pool: objects made from templates are kept when returned and handed out again
// (reactivated at the asked pose) instead of being built anew. Per world.
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace ash::character {

class ObjectPool : public WorldSystem {
 public:
  explicit ObjectPool(World& world) : world_(world) {}
  static ObjectPool& Of(World& w) { return w.GetOrAddSystem<ObjectPool>(); }

  GameObject* Instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent = nullptr);
  // Whether `obj` was made by this pool (and is out).
  bool InstantiatedWithPool(const GameObject& obj) const;
  // Deactivates `obj` and keeps it for the next Instantiate of its template. False (and nothing
  // done) for an object the pool did not make.
  bool Destroy(GameObject& obj);
  size_t pooledCount(const std::string& templateName) const;

 private:
  World& world_;
  std::map<std::string, std::vector<Ref<GameObject>>> free_;
  struct Out {
    std::string templateName;
    Ref<GameObject> ref;  // a key whose object is gone is stale (its address may be reused)
  };
  std::map<const GameObject*, Out> out_;  // made here and handed out
};

}  // namespace ash::character
