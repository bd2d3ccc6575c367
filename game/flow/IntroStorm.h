#pragma once
// What the splash shows once the intro clip has played, for the rest of its wait (the splash
// moves on 65 s after its story; the clip is 15 s): the station in an ash storm — a 3D scene the
// splash builder makes and leaves inactive — with the story's lines fading in and out one after
// another over it. The skip button stays. Only with a renderer: headless nothing is shown, so
// runs without a window are unchanged.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "engine/video/video.h"

class IntroStorm : public ash::Component {
 public:
  ash::Ref<ash::GameObject> storm;                      // the scene's root, inactive until shown
  std::vector<ash::Ref<ash::GameObject>> hideWhenShown;  // the video image and the backdrop in front
  ash::Ref<ash::Text> caption;
  std::vector<std::string> lines;
  float lineSeconds = 7;    // seconds of game time per line, fades included
  float fadeSeconds = 1.2f;
  ash::VideoPlayer* video = nullptr;  // its end shows the storm
  ash::Camera* camera = nullptr;      // switched to the sky when shown
  // The storm's sky, cloud, fog and ambient light: the world's settings while it is shown, the
  // earlier ones back when the splash goes (the settings outlive scenes).
  ash::RenderSettings sky;

  void Start() override;  // listens for the clip's end (with a renderer)
  void OnDisable() override;
  void Show();
  bool shown() const { return shown_; }

 private:
  ash::Routine Captions();
  bool shown_ = false;
  ash::RenderSettings before_;
};
