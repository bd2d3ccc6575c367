#pragma once
// Programmer-art looks of the zombie templates: the model parts' meshes (shared, made once), and a
// camera-facing health bar that follows its Image's fill.
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace ash {
class Mesh;
struct Material;
class Renderer;
class MeshRenderer;
}  // namespace ash

namespace zombie_looks {

enum class Shape { Box, Sphere, Capsule };

// Adds a mesh renderer of `shape` (size in metres: box edges; sphere: x = diameter; capsule:
// x = diameter, y = total height) in `color` to `part`. One mesh per shape and size is made for
// the whole process.
void AddShape(ash::GameObject& part, Shape shape, const ash::Vec3& size, const ash::Color& color,
              const ash::Color& emission = ash::Color::black());
// Draws the shared `mesh` with the shared `material` on `part`; `variation` [0, 1) places and
// tints its surface detail (one value for all the parts of one zombie).
ash::MeshRenderer& AddMesh(ash::GameObject& part, std::shared_ptr<ash::Mesh> mesh, std::shared_ptr<ash::Material> material,
                           float variation);
// A health bar drawn above `owner`'s origin, filled as `image` is.
void AddHealthBar(ash::GameObject& bar, ash::Image& image, const ash::Vec2& size, float height,
                  const ash::Color& color);
// The first renderer on `obj` or below it; empty when there is none.
ash::Ref<ash::Renderer> FirstRenderer(ash::GameObject& obj);
// The own material instance of the first renderer on `obj` or below; null without one.
std::shared_ptr<ash::Material> OwnMaterialOf(ash::GameObject& obj);
void SetMaterialFloat(ash::Material& m, const std::string& name, float value);
float GetMaterialFloat(const ash::Material& m, const std::string& name, float fallback);

}  // namespace zombie_looks
