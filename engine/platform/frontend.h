#pragma once
// The window side of the game, as the app's main loop sees it. The platform module builds it on
// SDL2 + OpenGL: a window, input feeding the interface and the look axes, the renderer and the
// audio device, attached to one World.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ash {

class World;
class Clock;

struct FrontendOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool showFps = false;
  std::string title = "Ashgrave";
};

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Handles window, input and device events; false once the player closed the window.
  virtual bool PumpEvents() = 0;
  // Shows the frame the world just rendered (called after World::Frame).
  virtual void Present() = 0;
  // Writes the last presented frame as a PNG; false with a log line on failure.
  virtual bool Screenshot(const std::string& path) = 0;
};

// Opens the window and attaches the renderer, input and audio output to `world`. Null when no
// window can be opened, with `error` saying why (the app then suggests --headless).
std::unique_ptr<Frontend> CreateWindowFrontend(const FrontendOptions& options, World& world, std::string* error);

}  // namespace ash
