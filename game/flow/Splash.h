#pragma once
// Drives the splash scene: starts the intro story and, when it has been typed, the intro video.
#include "engine/core/world.h"

class Splash : public ash::Component {
 public:
  static inline ash::Ref<Splash> instance;
  ash::GameObject* beginningtextEffect = nullptr;  // carries the intro typewriter
  ash::GameObject* rawImageForVid = nullptr;       // not used by the logic

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void VidplayerEnabling();
};
