#pragma once
// The screenshot the share buttons hand out: the whole screen as 24-bit RGB PNG at the data
// folder + "/MyImage.png", overwritten by every share.
#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/texture.h"

class ScreenshotFile {
 public:
  // Reads the last drawn frame into the texture; false when there is no screen (headless). The
  // share components hold one of these so that tests can hand in a picture.
  using Capture = std::function<bool(ash::World&, ash::Texture2D&)>;
  static Capture ScreenCapture();  // the renderer's frame

  // The data folder (Application::persistentDataPath, else the preference store's folder) +
  // "/MyImage.png"; empty with a log line when the game has no data folder.
  static std::string Path();

  // Captures the screen into `into` (a new texture of the screen's size). False with a log line
  // when there is nothing to capture; `into` is then left as it was.
  static bool Take(ash::World& world, const Capture& capture, ash::TexturePtr& into);
  // Writes `image` as PNG to `path`, replacing the old file in one step (written beside it, then
  // renamed), so a handler never opens a half-written picture. False with a log line.
  static bool Write(const ash::Texture2D& image, const std::string& path);
};
