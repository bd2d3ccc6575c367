#pragma once
// Reveals a list of objects (a boss's health widgets) once a renderer of the model is visible to
// any camera. Never hides them again.
#include <vector>

#include "engine/core/world.h"

namespace ash {
class Renderer;
}

class UIOfZombie : public ash::Component {
 public:
  ash::Ref<ash::Renderer> renderer;
  std::vector<ash::Ref<ash::GameObject>> uiofZombieboss;

  void Update() override;
};
