#pragma once
// Each time its object is enabled: after `timeOfdisable` seconds, switches `gameobjetToEnable`
// on and its own object off. Disabling the object before then cancels the swap.
#include "engine/core/world.h"

class DisableAfterCustomTime : public ash::Component {
 public:
  float timeOfdisable = 0;                      // seconds of scaled game time
  ash::Ref<ash::GameObject> gameobjetToEnable;  // may be empty

  void OnEnable() override;

 private:
  ash::Routine CoroutineTodissapear();
};
