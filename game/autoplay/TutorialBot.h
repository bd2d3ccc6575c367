#pragma once
// The bot that plays the guided tutorial through the player's own inputs: a finger dragged on the
// look pad, and clicks on the tutorial's buttons (continue, attack, reload, zoom, grenade, health
// kit). It reads the step counter to know what the lesson waits for, aims until the crosshair
// sees the zombie the step names, and throws the grenade into the lesson zombies.
#include "engine/core/world.h"
#include "game/autoplay/BotInput.h"

class TutorialBot : public ash::Component {
 public:
  static inline bool finished = false;  // the final continue was pressed (read by the director)

  float maxTurnPerFrame = 6;   // degrees
  float fireCone = 1.2f;       // degrees off the aim point at which attack is pressed
  float pressInterval = 0.5f;  // seconds of real time between two presses of one button

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool AimAt(const ash::Vec3& point);
  bool Press(const char* name);

  bot::LookPadFinger finger_;
  float nextPress_ = 0;
  float startedAt_ = 0;
  float mapSeenAt_ = -1;
  int lastCounter_ = -2;
};
