#pragma once
// A small draggable frame-rate window, green at 30 fps and above, red between 10 and 30,
// yellow at 10 and below (and before the first measurement).
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

class HUDFPS : public ash::Component {
 public:
  ash::Rect startRect{10, 10, 75, 50};
  int fontSize = 10;
  bool updateColor = true;
  bool allowDrag = true;
  float frequency = 0.5f;  // seconds between updates of the shown value
  int nbDecimal = 1;       // clamped to 0..10
  float accum = 0;
  int frames = 0;
  ash::Color color = ash::Color::white();
  std::string sFPS;
  ash::GuiStyle style;
  // Keeps the window in the corner the game gives the counters (FrameRateCorner.h), following
  // the screen size, until the player drags it somewhere else.
  bool inCorner = false;

  void Start() override { StartCoroutine(FPS(), "FPS"); }
  void Update() override;
  void OnGUI() override;
  ash::Routine FPS();

  // The shown text of a rate with `decimals` decimals ("NaN" when there is no measurement).
  static std::string Format(float rate, int decimals);
  static ash::Color ColorFor(float rate);

 private:
  bool styleMade_ = false;
  bool dragged_ = false;
};
