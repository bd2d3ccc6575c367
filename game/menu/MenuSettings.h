#pragma once
// The SETTINGS page: music and sound switches (through AUDIOCONTROLLER, which stores them and
// sets the mixer), the look sensitivity (the same key and range as the level's pause menu) and
// the graphics quality. Every change is stored at once; the page shows the stored values each
// time it is shown.
#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/state/Utility.h"

class MenuSettings : public ash::Component {
 public:
  ash::Ref<ash::Toggle> musicToggle, soundToggle;
  ash::Ref<ash::Slider> sensitivitySlider;
  ash::Ref<ash::Text> sensitivityText;  // the value, two decimals
  ash::Ref<ash::Button> lowQualityButton, highQualityButton;
  ash::Ref<ash::Text> qualityText;      // "LOW" / "HIGH"

  // The stored graphics quality (int, a quality table index); absent: the game chooses by the
  // device's memory at start (MissionController), and the menu leaves that choice alone.
  static inline const std::string& kQualityKey = Utility::QUALITY;
  // The two levels the game itself chooses between (low-memory and full).
  static constexpr int kLowQuality = 0;
  static constexpr int kHighQuality = 5;
  // The look sensitivity range of the level's pause menu slider.
  static constexpr float kMinSensitivity = 0.02f;
  static constexpr float kMaxSensitivity = 1.0f;
  static constexpr float kDefaultSensitivity = 0.1f;

  void Awake() override;     // wires the widgets; applies a stored quality over the start-up choice
  void OnEnable() override;  // shows the stored values

  void SetMusic(bool on);
  void SetSound(bool on);
  void SetSensitivity(float v);
  void SetQuality(int level);

 private:
  void Refresh();
  bool refreshing_ = false;  // widgets set from the store raise no changes
};
