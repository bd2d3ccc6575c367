#pragma once
// Starts a falling zombie walking when it first lands on the ground (layer 9): sets "Walk", then
// removes the object's rigid body and this component. Contacts with other layers are ignored.
#include "engine/anim/animator.h"
#include "engine/core/world.h"

class NewLadyZombieWalkAnimationTrigger : public ash::Component {
 public:
  static constexpr int kGroundLayer = 9;
  ash::Ref<ash::Animator> animator;

  void OnCollisionEnter(const ash::Collision& collision) override;
};
