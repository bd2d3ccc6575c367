#pragma once
// Damage and death feedback for the local player of the online mode: a blood splatter on the
// camera when the player's character is hit ("DamageEvent" on that character), a death camera
// where it died ("PlayerDeath").
//
// Whose character counts: one with the character kit's locomotion, not AI-driven
// (`CharacterLocomotion::aiControlled`, set by the online teammates), whose networked view this
// device controls and which is a player's own object (not a room object). The online side needs
// nothing else: the character is found when the spawn manager announces it
// ("OnPlayerEnteredRoom") or, when this component starts later, among the session's views.
#include "engine/core/world.h"

class DamageSplat : public ash::Component {
 public:
  static constexpr float kSplatterDamage = 10.0f;
  static constexpr float kDeathCameraHeight = 1.7f;  // metres above the ground plane

  ash::Ref<ash::GameObject> character;  // remembered by OnAttachCharacter
  ash::Template newcam;                 // the death camera

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnDamage(ash::GameObject& obj);
  void My_Player_dead(ash::GameObject& obj);
  // Remembers the character and listens to its hits (once per character).
  void OnAttachCharacter(ash::GameObject& obj);

  // The death camera at (x of the dead character, 1.7, z of it), with the character's rotation.
  ash::GameObject* SpawnDeathCamera(const ash::GameObject& dead);
  // The blood splatter on the main camera's lens, scaled by the damage (the renderer draws it).
  void TriggerBloodSplatter(float damage);
  float lastSplatterDamage = 0;  // what the last splatter was triggered with
  int splatters = 0;             // how many were triggered

  // This device's human player's character (see the banner).
  static bool IsLocalHumanCharacter(const ash::GameObject& obj);

 private:
  void ListenTo(ash::GameObject& obj);
  void StopListening();
  bool registered_ = false;
  ash::Ref<ash::GameObject> listened_;  // the character whose hits reach OnDamage
};
