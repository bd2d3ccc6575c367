#pragma once
// Builds a scene's environment from the resource "Environment_MAinBg" shortly after it starts.
#include "engine/core/log.h"
#include "engine/core/world.h"

class InstantiateEnv : public ash::Component {
 public:
  static constexpr const char* kResource = "Environment_MAinBg";
  void Start() override { StartCoroutine(Create()); }

 private:
  ash::Routine Create() {
    co_await ash::Wait{0.05f};
    const ash::Template* t = world().resources.Find(kResource);
    if (!t) {
      ash::log::error("environment: resource '{}' is missing; the scene has no environment", kResource);
      co_return;
    }
    world().Instantiate(*t);
  }
};
