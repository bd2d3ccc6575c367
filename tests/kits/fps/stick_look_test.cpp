// A game controller's right stick turns the first-person view at a speed a player can fight with:
// held fully over for one second at the kit's default look sensitivity it turns between 180 and
// 300 degrees (a half turn in under a second), at any frame rate, and a push just past the dead
// zone only creeps for fine aim.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "kits/fps/platform_bridge.h"
#include "kits/fps/player.h"

namespace ash::fps {
namespace {

struct StickWorld {
  VirtualClock clock;
  std::unique_ptr<World> world;
  PlayerLook* look = nullptr;

  explicit StickWorld(double fps) : clock(1.0 / fps), world(std::make_unique<World>(clock)) {
    InputSystem::Of(*world);
    PlatformBridge::Of(*world);
    GameObject& player = world->CreateObject("Player");
    player.AddComponent<PlayerEventHandler>();
    look = player.AddComponent<PlayerLook>();
    GameObject& pad = world->CreateObject("LookPad");
    pad.AddComponent<TouchLook>()->look = look->self<PlayerLook>();  // default sensitivity
    world->Frame();
  }
  void Stick(float x, float y) {
    for (auto [axis, v] : {std::pair{SDL_CONTROLLER_AXIS_RIGHTX, x}, std::pair{SDL_CONTROLLER_AXIS_RIGHTY, y}}) {
      InputEvent e;
      e.type = InputEvent::Type::GamepadAxis;
      e.code = axis;
      e.value = v;
      Input::Inject(e);
    }
  }
  // Degrees of yaw turned over `seconds` with the stick held at (x, y).
  float Turn(float x, float y, double seconds) {
    const float before = look->yaw;
    Stick(x, y);
    for (int f = 0; f < int(seconds / clock.step() + 0.5); ++f) world->Frame();
    Stick(0, 0);
    world->Frame();
    return look->yaw - before;
  }
};

TEST(StickLook, FullDeflectionTurnsFastAtAnyFrameRate) {
  for (double fps : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(fps);
    StickWorld w(fps);
    const float yaw = w.Turn(1, 0, 1.0);
    EXPECT_GE(yaw, 180.0f);
    EXPECT_LE(yaw, 300.0f);
    const float pitchBefore = w.look->pitch;
    w.Turn(0, 1, 0.1);  // pulled down: the view tilts, and only within the limits
    EXPECT_NE(w.look->pitch, pitchBefore);
  }
}

TEST(StickLook, ASmallPushCreepsForFineAim) {
  StickWorld w(60);
  const float full = w.Turn(1, 0, 0.5);
  const float fine = w.Turn(0.3f, 0, 0.5);
  EXPECT_GT(fine, 0.0f);
  EXPECT_LT(fine, full * 0.05f);  // a linear stick would turn 30 % as fast here
}

}  // namespace
}  // namespace ash::fps
