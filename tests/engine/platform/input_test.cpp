// Input through the InputSystem's queue: injected pointers press interface buttons, keys and
// buttons drive the bound actions, motion drives the look axes. Headless, no SDL video.
#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "engine/ui/interface.h"

namespace ash {
namespace {

struct InputFixture : ::testing::Test {
  VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<World> world = std::make_unique<World>(clock);
  InputSystem& input = InputSystem::Of(*world);
  void SetUp() override { Canvas::screenSize = {1280, 720}; }

  Button& MakeButton(const std::string& name, glm::vec2 centre, int* clicks) {
    if (!canvas_) {
      canvas_ = &world->CreateObject("Canvas");
      canvas_->AddComponent<Canvas>();
    }
    GameObject& o = world->CreateObject(name, &canvas_->transform());
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchoredPosition = centre - glm::vec2(640, 360);  // anchors at the centre, y up
    rt->sizeDelta = {120, 80};
    o.AddComponent<Image>();
    auto* b = o.AddComponent<Button>();
    b->onClick.Add(this, [clicks] { ++*clicks; });
    return *b;
  }
  void Push(InputEvent::Type type, int code, bool down, glm::vec2 pos = {0, 0}) {
    InputEvent e;
    e.type = type;
    e.code = code;
    e.down = down;
    e.position = pos;
    input.Push(e);
  }
  GameObject* canvas_ = nullptr;
};

TEST_F(InputFixture, InjectedClickPressesTheButtonAtItsScreenCentre) {
  int clicks = 0;
  Button& b = MakeButton("Pause", {1200, 660}, &clicks);  // top-right, screen y up
  const glm::vec2 p = ScreenCenterOf(*b.rect());
  EXPECT_NEAR(p.x, 1200, 0.01f);
  EXPECT_NEAR(p.y, 660, 0.01f);
  Input::InjectClick(p);
  EXPECT_EQ(clicks, 0);  // handled in the next Input phase, like a device event
  world->Frame();
  EXPECT_EQ(clicks, 1);

  // Down in one frame, up in a later one (a held finger): still one click, on release.
  Input::InjectPointerDown(p, 3);
  world->Frame();
  EXPECT_TRUE(b.pressed);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::GetTouch(0).overInterface);
  Input::InjectPointerUp(p, 3);
  world->Frame();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Ended);
  world->Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFixture, DefaultBindingsDriveTheHudActions) {
  struct Case {
    InputBinding::Kind kind;
    int code;
    const char* action;
  } cases[] = {
      {InputBinding::Kind::Key, SDL_SCANCODE_R, "Reload"},
      {InputBinding::Kind::Key, SDL_SCANCODE_Z, "Zoom"},
      {InputBinding::Kind::Key, SDL_SCANCODE_1, "Weapon1"},
      {InputBinding::Kind::Key, SDL_SCANCODE_2, "Weapon2"},
      {InputBinding::Kind::Key, SDL_SCANCODE_G, "Weapon3"},
      {InputBinding::Kind::Key, SDL_SCANCODE_H, "HealthKit"},
      {InputBinding::Kind::Key, SDL_SCANCODE_ESCAPE, "Pause"},
      {InputBinding::Kind::Key, SDL_SCANCODE_LCTRL, "Fire"},
      {InputBinding::Kind::MouseButton, 1, "Zoom"},
      {InputBinding::Kind::GamepadButton, SDL_CONTROLLER_BUTTON_X, "Reload"},
      {InputBinding::Kind::GamepadButton, SDL_CONTROLLER_BUTTON_START, "Pause"},
      {InputBinding::Kind::GamepadButton, SDL_CONTROLLER_BUTTON_Y, "HealthKit"},
  };
  auto send = [&](const Case& c, bool down) {
    const InputEvent::Type t = c.kind == InputBinding::Kind::Key ? InputEvent::Type::Key
                               : c.kind == InputBinding::Kind::MouseButton ? InputEvent::Type::MouseButton
                                                                           : InputEvent::Type::GamepadButton;
    Push(t, c.code, down);
  };
  for (const Case& c : cases) {
    send(c, true);
    world->Frame();
    EXPECT_TRUE(Input::GetButtonDown(c.action)) << c.action;
    EXPECT_TRUE(Input::GetButton(c.action)) << c.action;
    world->Frame();
    EXPECT_FALSE(Input::GetButtonDown(c.action)) << c.action << ": down lasts one frame";
    EXPECT_TRUE(Input::GetButton(c.action)) << c.action;
    send(c, false);
    world->Frame();
    EXPECT_TRUE(Input::GetButtonUp(c.action)) << c.action;
    EXPECT_FALSE(Input::GetButton(c.action)) << c.action;
  }
  // A tap shorter than a frame is still seen as a press; the gamepad trigger fires past half-way.
  Input::InjectKey("R", true);
  Input::InjectKey("R", false);
  world->Frame();
  EXPECT_TRUE(Input::GetButtonDown("Reload"));
  EXPECT_FALSE(Input::GetButton("Reload"));
  InputEvent trigger;
  trigger.type = InputEvent::Type::GamepadAxis;
  trigger.code = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  trigger.value = 0.7f;
  input.Push(trigger);
  world->Frame();
  EXPECT_TRUE(Input::GetButton("Fire"));
  trigger.value = 0.45f;  // between the release and press points: still held
  input.Push(trigger);
  world->Frame();
  EXPECT_TRUE(Input::GetButton("Fire"));
}

TEST_F(InputFixture, LeftClickOnAHudButtonIsNotAlsoAShot) {
  int clicks = 0;
  MakeButton("Reload", {1000, 100}, &clicks);
  auto press = [&](glm::vec2 p, bool down) {
    Push(down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp, 0, down, p);
    Push(InputEvent::Type::MouseButton, 0, down, p);
  };
  press({1000, 100}, true);
  world->Frame();
  EXPECT_FALSE(Input::GetButton("Fire"));
  EXPECT_TRUE(Input::GetMouseButton(0));
  press({1000, 100}, false);
  world->Frame();
  EXPECT_EQ(clicks, 1);
  press({300, 400}, true);  // empty screen
  world->Frame();
  EXPECT_TRUE(Input::GetButtonDown("Fire"));
}

TEST_F(InputFixture, LookAxesFromMouseMotionInjectionAndKeys) {
  InputEvent motion;
  motion.type = InputEvent::Type::MouseMotion;
  motion.position = {700, 400};
  motion.delta = {30, -10};
  input.Push(motion);
  input.Push(motion);
  Input::InjectAxis("Mouse X", 0.5f);
  world->Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 60 * input.mouseSensitivity + 0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -20 * input.mouseSensitivity);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(700, 400));
  world->Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);  // deltas and injections last one frame
  Input::InjectKey("D", true);
  Input::InjectKey("Up", true);
  world->Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("No Such Axis"), 0);
}

TEST_F(InputFixture, InjectedActionsAndRebindingAndFocusLoss) {
  Input::InjectAction("Fire", true);
  world->Frame();
  EXPECT_TRUE(Input::GetButtonDown("Fire"));
  Input::InjectAction("Fire", false);
  world->Frame();
  EXPECT_TRUE(Input::GetButtonUp("Fire"));

  EXPECT_FALSE(Input::BindKey("Reload", "NoSuchKey"));
  Input::ClearBindings("Reload");
  ASSERT_TRUE(Input::BindKey("Reload", "F"));
  Input::InjectKey("R", true);
  Input::InjectKey("F", true);
  world->Frame();
  EXPECT_TRUE(Input::GetButton("Reload"));
  Input::InjectKey("F", false);
  world->Frame();
  EXPECT_FALSE(Input::GetButton("Reload")) << "R is no longer bound";

  Input::InjectKey("F", true);
  InputEvent lost;
  lost.type = InputEvent::Type::FocusLost;
  input.Push(lost);
  world->Frame();
  EXPECT_FALSE(Input::GetButton("Reload"));
  EXPECT_FALSE(Input::GetKey("F"));
}

TEST(InputWithoutSystem, ReadsAreNeutralAndInjectionIsDropped) {
  VirtualClock clock;
  World w(clock);  // no InputSystem attached
  Input::InjectClick({10, 10});
  EXPECT_FALSE(Input::GetButton("Fire"));
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace ash
