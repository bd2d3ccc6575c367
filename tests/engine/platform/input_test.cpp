// Input through the InputSystem's queue: injected pointers press interface buttons, keys and
// buttons drive the bound actions, motion drives the look axes. Headless, no SDL video.
#include <SDL_gamecontroller.h>
#include <cmath>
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

// The right stick looks as a console player expects: a radial dead zone (a diagonal push is not
// cut to one axis, drift reads 0), no jump where the dead zone ends, a response curve for fine
// aim, full speed at full deflection. Values are fractions of full speed.
TEST_F(InputFixture, TheLookStickHasARadialDeadZoneAndAResponseCurve) {
  struct Case {
    glm::vec2 stick;  // as SDL reports it: x right, y down
    glm::vec2 rate;   // look rate, x right, y up
    const char* what;
  };
  const float dz = input.stickDeadZone, e = input.gamepadLookExponent;
  auto along = [&](float length) { return std::pow((length - dz) / (1 - dz), e); };
  const float diag = std::sqrt(0.15f * 0.15f * 2);
  const Case cases[] = {
      {{0.1f, 0.1f}, {0, 0}, "inside the dead zone: drift reads 0"},
      {{0.15f, 0.15f}, glm::vec2(1, -1) * (0.15f / diag) * along(diag), "a small diagonal push turns both ways"},
      {{0.9f, 0.15f}, glm::vec2(0.9f, -0.15f) / glm::length(glm::vec2(0.9f, 0.15f)) * along(glm::length(glm::vec2(0.9f, 0.15f))),
       "a push right and a little down also looks down"},
      {{dz + 0.01f, 0}, {along(dz + 0.01f), 0}, "just past the dead zone: barely moving, no jump"},
      {{0.6f, 0}, {along(0.6f), 0}, "half-way along the curve"},
      {{1, 0}, {1, 0}, "full right: full speed"},
      {{0, -1}, {0, 1}, "full up: full speed up"},
  };
  const float dt = float(clock.step());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputEvent x, y;
    x.type = y.type = InputEvent::Type::GamepadAxis;
    x.code = SDL_CONTROLLER_AXIS_RIGHTX;
    y.code = SDL_CONTROLLER_AXIS_RIGHTY;
    x.value = c.stick.x;
    y.value = c.stick.y;
    input.Push(x);
    input.Push(y);
    world->Frame();
    const float full = input.gamepadLookSpeed * dt;  // look units this frame at full deflection
    EXPECT_NEAR(Input::GetAxis("Mouse X") / full, c.rate.x, 1e-3f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y") / full, c.rate.y, 1e-3f);
  }
  // The left stick's walk axes share the radial dead zone (linear); a corner push is full, not
  // more; a broken value reads as released.
  InputEvent lx, ly;
  lx.type = ly.type = InputEvent::Type::GamepadAxis;
  lx.code = SDL_CONTROLLER_AXIS_LEFTX;
  ly.code = SDL_CONTROLLER_AXIS_LEFTY;
  lx.value = 0.15f;
  ly.value = -0.15f;
  input.Push(lx);
  input.Push(ly);
  world->Frame();
  EXPECT_GT(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_NEAR(glm::length(ShapeStick({1, 1}, dz, e)), 1, 1e-5f);
  EXPECT_EQ(ShapeStick({NAN, 0.5f}, dz, e), glm::vec2(0));
}

// One second of full deflection turns as far at any frame rate.
TEST(InputLookStick, TurnsAsFarAtAnyFrameRate) {
  for (double fps : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(fps);
    VirtualClock clock{1.0 / fps};
    World w(clock);
    InputSystem& in = InputSystem::Of(w);
    InputEvent full;
    full.type = InputEvent::Type::GamepadAxis;
    full.code = SDL_CONTROLLER_AXIS_RIGHTX;
    full.value = 1;
    in.Push(full);
    float turned = 0;
    for (int f = 0; f < int(fps); ++f) {
      w.Frame();
      turned += Input::GetAxis("Mouse X");
    }
    EXPECT_NEAR(turned, in.gamepadLookSpeed, in.gamepadLookSpeed * 0.02f);
  }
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
