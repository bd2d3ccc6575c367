#pragma once
// The frame rate in large white letters along the bottom of the screen, or, placed by the game,
// one small line in the counters' corner (FrameRateCorner.h).
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/diagnostics/FrameRateCorner.h"

class FpsDisplay : public ash::Component {
 public:
  float interval = 0.2f;  // seconds per measurement
  float startTime = 0;    // start of the current measurement, game time
  float dt = 0;
  int flameCnt = 0;
  int fps = 0;
  bool inCorner = false;  // the corner line instead of the bottom tenth

  void Start() override { startTime = time().time; }
  void Update() override {
    dt = time().time - startTime;
    ++flameCnt;
    if (dt >= interval) {
      fps = int(float(flameCnt) / dt);
      flameCnt = 0;
      startTime = time().time;
    }
  }
  void OnGUI() override {
    const int h = int(ash::Canvas::screenSize.y), w = int(ash::Canvas::screenSize.x);
    ash::GuiStyle st;
    st.alignment = ash::TextAnchor::UpperLeft;
    st.fontSize = h / 10;
    st.textColor = ash::Color::white();
    ash::Rect area{0, float(h - h / 10), float(w), float(h / 10)};
    if (inCorner) {
      area = diagnostics::FrameRateCorner(ash::Canvas::screenSize, 1);
      st.alignment = ash::TextAnchor::MiddleCenter;
      st.fontSize = int(area.height * 0.75f);
    }
    ash::Gui::Label(area, "FPS:" + std::to_string(fps), st);
  }
};
