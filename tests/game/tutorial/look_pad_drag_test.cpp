// The drag the first lesson waits for: a finger that goes down on the look pad turns the view and
// raises the touch look's drag notification; a finger that went down on a button, or the mouse
// pointer (whose motion looks by itself), does not drag through the pad.
#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "engine/ui/interface.h"
#include "game/scenes/UiBuild.h"
#include "kits/fps/platform_bridge.h"
#include "kits/fps/player.h"

namespace {

struct PadWorld {
  ash::VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<ash::World> world = std::make_unique<ash::World>(clock);
  ash::fps::PlayerLook* look = nullptr;
  ash::fps::TouchLook* pad = nullptr;
  int drags = 0;
  glm::vec2 padPoint{900, 300}, buttonPoint{0};

  PadWorld() {
    ash::Canvas::screenSize = {1280, 720};
    ash::InputSystem::Of(*world);
    ash::fps::PlatformBridge::Of(*world);
    ash::GameObject& player = world->CreateObject("Player");
    player.AddComponent<ash::fps::PlayerEventHandler>();
    look = player.AddComponent<ash::fps::PlayerLook>();
    ash::GameObject& canvas = ui::Canvas(*world, "HUD");
    ash::GameObject& padObj = ui::Node(*world, canvas, "LookPad", ui::Place{{0.35f, 0}, {1, 1}, {0, 0}, {0, 0}});
    padObj.AddComponent<ash::Image>()->color = ash::Color::clear();
    pad = padObj.AddComponent<ash::fps::TouchLook>();
    pad->look = look->self<ash::fps::PlayerLook>();
    pad->onDrag.Add(this, [this] { ++drags; });
    ash::Button& b = ui::MakeButton(*world, canvas, "AttackButton", ui::Place::At({1, 0}, {-120, 150}, {160, 160}), "", ash::Color::white());
    buttonPoint = ash::ScreenCenterOf(*b.rect());
    world->Frame();
  }
  void Frame() { world->Frame(); }
};

TEST(LookPadDrag, AFingerOnThePadTurnsTheViewWhileItMoves) {
  PadWorld p;
  ash::Input::InjectPointerDown(p.padPoint, 1);
  p.Frame();
  ash::Input::InjectPointerMove(p.padPoint + glm::vec2(50, 0), 1);
  p.Frame();
  EXPECT_NEAR(p.look->yaw, 50 * 0.1f * 2.0f, 1e-3f);  // pixels x sensitivity x degrees per pixel
  EXPECT_EQ(p.drags, 1);
  p.Frame();  // held still: no drag
  EXPECT_EQ(p.drags, 1);
  // It keeps dragging off the pad, until it is lifted.
  ash::Input::InjectPointerMove(glm::vec2(100, 300), 1);
  p.Frame();
  EXPECT_EQ(p.drags, 2);
  ash::Input::InjectPointerUp(glm::vec2(100, 300), 1);
  p.Frame();
  const float yaw = p.look->yaw;
  ash::Input::InjectPointerDown(p.buttonPoint, 1);  // the same finger again, on a button this time
  p.Frame();
  ash::Input::InjectPointerMove(p.buttonPoint + glm::vec2(-80, 0), 1);
  p.Frame();
  EXPECT_EQ(p.look->yaw, yaw);
}

TEST(LookPadDrag, TheMousePointerAndFrozenSensitivity) {
  PadWorld p;
  ash::Input::InjectPointerDown(p.padPoint, ash::Input::kMousePointer);
  p.Frame();
  ash::Input::InjectPointerMove(p.padPoint + glm::vec2(50, 0), ash::Input::kMousePointer);
  p.Frame();
  EXPECT_EQ(p.drags, 0);  // the mouse looks through its motion, not through the pad
  ash::Input::InjectPointerUp(p.padPoint, ash::Input::kMousePointer);

  p.pad->rotationSensitivity = ash::Vec2(0, 0);  // the tutorial freezes the look
  ash::Input::InjectPointerDown(p.padPoint, 2);
  p.Frame();
  ash::Input::InjectPointerMove(p.padPoint + glm::vec2(0, 40), 2);
  p.Frame();
  EXPECT_EQ(p.drags, 1);  // still reported
  EXPECT_EQ(p.look->pitch, 0.0f);
}

}  // namespace
