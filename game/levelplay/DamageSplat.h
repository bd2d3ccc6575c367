#pragma once
// Damage and death feedback for the local player of the online mode: a blood splatter on the
// camera when hit ("DamageEvent"), a death camera where the character died ("PlayerDeath").
//
// The character kit and networked views arrive with the online mode; until then
// IsLocalHumanCharacter accepts nobody, so the handlers run only through their own steps
// (SpawnDeathCamera, TriggerBloodSplatter), which work offline.
#include "engine/core/world.h"

class DamageSplat : public ash::Component {
 public:
  static constexpr float kSplatterDamage = 10.0f;
  static constexpr float kDeathCameraHeight = 1.7f;  // metres above the ground plane

  ash::Ref<ash::GameObject> character;  // remembered by OnAttachCharacter
  ash::Template newcam;                 // the death camera

  void Start() override;
  void OnDisable() override;

  void OnDamage(ash::GameObject& obj);
  void My_Player_dead(ash::GameObject& obj);
  void OnAttachCharacter(ash::GameObject& obj) { character = obj.self(); }

  // The death camera at (x of the dead character, 1.7, z of it), with the character's rotation.
  ash::GameObject* SpawnDeathCamera(const ash::GameObject& dead);
  // The blood splatter on the main camera's lens, scaled by the damage (the renderer draws it).
  void TriggerBloodSplatter(float damage);
  float lastSplatterDamage = 0;  // what the last splatter was triggered with

 private:
  // A character with the kit's locomotion, controlled by this device, and no DummyFire (not an
  // AI teammate). Needs the character kit and networking.
  bool IsLocalHumanCharacter(const ash::GameObject& obj) const;
  bool registered_ = false;
};
