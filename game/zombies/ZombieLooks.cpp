/*
 * Puts renderers, materials and health bars on zombie model parts. AddShape takes its mesh from a
 * process-wide cache but gives the part a material of its own, while AddMesh uses a mesh and
 * material shared by the caller. A health bar copies its image's fill in LateUpdate, after the
 * frame's Update calls. The remaining functions find a renderer or reach its material.
 */
#include "game/zombies/ZombieLooks.h"

#include <map>
#include <mutex>
#include <tuple>

#include "engine/render/render.h"

namespace zombie_looks {

namespace {
// Keeps the drawn bar in step with the interface image the damage handlers fill.
class HealthBarLook : public ash::Component {
 public:
  ash::Ref<ash::Image> image;
  ash::Ref<ash::Billboard> bar;
  void LateUpdate() override {
    if (!time().drawFrame) return;  // the next drawn frame copies it
    // Either object may be gone; the bar then keeps its last fill.
    if (ash::Image* i = image.get())
      if (ash::Billboard* b = bar.get()) b->fillAmount = i->fillAmount;
  }
};

ash::MeshPtr MakeMesh(Shape shape, const ash::Vec3& size) {
  switch (shape) {
    case Shape::Box: return ash::Mesh::Box(size);
    case Shape::Sphere: return ash::Mesh::Sphere(size.x * 0.5f, 12);
    case Shape::Capsule: return ash::Mesh::Capsule(size.x * 0.5f, size.y, 12);
  }
  // Reached only for a value outside the enum; it falls back to a box.
  return ash::Mesh::Box(size);
}

// The key holds all three sizes, even those a shape ignores: spheres of size (1, 1, 1) and (1, 2,
// 1) get two equal meshes. The lock is held while a mesh is made, so two threads cannot make the
// same one twice.
ash::MeshPtr MeshFor(Shape shape, const ash::Vec3& size) {
  static std::mutex lock;
  static std::map<std::tuple<int, float, float, float>, ash::MeshPtr> made;
  std::lock_guard<std::mutex> hold(lock);
  ash::MeshPtr& m = made[{int(shape), size.x, size.y, size.z}];
  if (!m) m = MakeMesh(shape, size);
  return m;
}
}  // namespace


void AddShape(ash::GameObject& part, Shape shape, const ash::Vec3& size, const ash::Color& color,
              const ash::Color& emission) {
  auto* r = part.AddComponent<ash::MeshRenderer>();
  r->mesh = MeshFor(shape, size);
  // A new material per part, so recolouring one part leaves others with the same mesh unchanged.
  auto m = std::make_shared<ash::Material>();
  m->name = part.name;
  m->color = color;
  m->emissionColor = emission;
  r->SetMaterial(m);
}

ash::MeshRenderer& AddMesh(ash::GameObject& part, std::shared_ptr<ash::Mesh> mesh, std::shared_ptr<ash::Material> material,
                           float variation) {
  auto* r = part.AddComponent<ash::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetMaterial(std::move(material));
  r->variation = variation;
  return *r;
}

void AddHealthBar(ash::GameObject& bar, ash::Image& image, const ash::Vec2& size, float height,
                  const ash::Color& color) {
  auto* b = bar.AddComponent<ash::Billboard>();
  b->size = size;
  b->offset = ash::Vec3(0, height, 0);
  b->color = color;
  auto* look = bar.AddComponent<HealthBarLook>();
  look->image = image.self<ash::Image>();
  look->bar = b->self<ash::Billboard>();
}

ash::Ref<ash::Renderer> FirstRenderer(ash::GameObject& obj) {
  ash::Renderer* r = obj.GetComponentInChildren<ash::Renderer>(true);
  return r ? r->self<ash::Renderer>() : ash::Ref<ash::Renderer>();
}

std::shared_ptr<ash::Material> OwnMaterialOf(ash::GameObject& obj) {
  ash::Renderer* r = obj.GetComponentInChildren<ash::Renderer>(true);
  if (!r) return nullptr;
  // Called for its side effect: without it the pointer returned below could be a material other
  // parts use.
  r->material();  // makes the instance
  return r->sharedMaterial;
}

void SetMaterialFloat(ash::Material& m, const std::string& name, float value) { m.SetFloat(name, value); }
float GetMaterialFloat(const ash::Material& m, const std::string& name, float fallback) {
  return m.GetFloat(name, fallback);
}


}  // namespace zombie_looks
