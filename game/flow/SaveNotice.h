#pragma once
// Tells the player once per run that progress cannot be saved right now (the store is locked by
// another program, the disk is full): the store keeps those writes and saves them as soon as it
// can, or at exit. The notice is a line across the top of the screen for kShowSeconds of real
// time, or until the kept writes are saved; later episodes only log. Lives on an object kept
// across scene loads.
#include <string>

#include "engine/core/world.h"

class SaveNotice : public ash::Component {
 public:
  static constexpr float kShowSeconds = 8;  // seconds of real (unscaled) time
  static inline const std::string kText = "PROGRESS CANNOT BE SAVED RIGHT NOW - IT IS KEPT AND SAVED WHEN POSSIBLE";

  void Update() override;
  void OnGUI() override;
  bool showing() const { return showing_; }
  bool told() const { return told_; }

 private:
  bool told_ = false;
  bool showing_ = false;
  float until_ = 0;
};
