// Typing through the input queue: injected text and editing keys reach the focused field, and
// keys pressed while typing do not fire actions (releases still come through).
#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/interface.h"

namespace ash {
namespace {

TEST(TextInput, TypedTextReachesTheFocusedFieldAndKeysDoNotFireActions) {
  Canvas::screenSize = {1280, 720};
  VirtualClock clock{1.0 / 60.0};
  World world(clock);
  InputSystem::Of(world);
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& o = world.CreateObject("Field", &canvas.transform());
  auto* rt = o.AddComponent<RectTransform>();
  rt->sizeDelta = {400, 200};
  o.AddComponent<Image>();
  auto* field = o.AddComponent<InputField>();
  field->lineType = InputField::LineType::MultiLineNewline;

  Input::InjectText("lost");  // nobody has the keyboard yet
  Input::InjectClick(ScreenCenterOf(*rt));
  world.Frame();
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(field->text(), "");

  Input::InjectText("Hi p");
  Input::InjectKey("P", true);  // "Pause" is bound to P: typing it must not pause
  Input::InjectTextKey("Return");
  Input::InjectText("x");
  Input::InjectTextKey("Backspace");
  Input::InjectTextKey("Escape");  // not an editing key: dropped with a log line
  world.Frame();
  EXPECT_EQ(field->text(), "Hi p\n");
  EXPECT_FALSE(Input::GetButton("Pause"));
  EXPECT_FALSE(Input::GetKey("P"));

  // A key held before the field took the keyboard is still released while typing.
  field->DeactivateInputField();
  Input::InjectKey("H", true);
  world.Frame();
  EXPECT_TRUE(Input::GetButton("HealthKit"));
  field->ActivateInputField();
  Input::InjectKey("H", false);
  world.Frame();
  EXPECT_FALSE(Input::GetButton("HealthKit"));
}

}  // namespace
}  // namespace ash
