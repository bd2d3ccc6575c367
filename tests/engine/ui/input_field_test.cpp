// The text field: focus by click and loss by a press elsewhere or disabling, editing at the end
// (UTF-8 aware backspace, line breaks only in multi-line fields, the character limit), and what
// it shows (caret while focused, placeholder while empty).
#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "engine/ui/interface.h"

namespace ash {
namespace {

struct FieldFixture : ::testing::Test {
  VirtualClock clock{1.0 / 60.0};
  std::unique_ptr<World> world = std::make_unique<World>(clock);
  GameObject* canvas = nullptr;
  InputField* field = nullptr;
  Text* shown = nullptr;
  Text* hint = nullptr;
  std::vector<std::string> changes, ends;

  void SetUp() override {
    Canvas::screenSize = {1280, 720};
    canvas = &world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* crt = canvas->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 1};
    crt->sizeDelta = {0, 0};
    // The field fills the left half of the screen; the right half is empty canvas.
    GameObject& o = world->CreateObject("Field", &canvas->transform());
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0.5f, 1};
    rt->sizeDelta = {0, 0};
    o.AddComponent<Image>();
    field = o.AddComponent<InputField>();
    shown = world->CreateObject("Text", &o.transform()).AddComponent<Text>();
    hint = world->CreateObject("Placeholder", &o.transform()).AddComponent<Text>();
    field->textComponent = shown->self<Text>();
    field->placeholder = hint->self<Text>();
    field->Refresh();
    field->onValueChanged.Add(this, [this](std::string t) { changes.push_back(t); });
    field->onEndEdit.Add(this, [this](std::string t) { ends.push_back(t); });
  }
  InterfaceSystem& ui() { return InterfaceSystem::Of(*world); }
  void Click(glm::vec2 p) {
    ui().PointerDown(0, p);
    ui().PointerUp(0, p);
  }
};

TEST_F(FieldFixture, ClickFocusesAndAPressElsewhereEndsTheEdit) {
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(hint->enabled());
  Click({320, 360});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(ui().focusedField(), field);
  EXPECT_EQ(shown->text, InputField::kCaret);
  EXPECT_FALSE(hint->enabled());

  field->Insert("hi");
  EXPECT_EQ(shown->text, std::string("hi") + InputField::kCaret);
  Click({960, 360});  // the empty right half
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(shown->text, "hi");
  EXPECT_FALSE(hint->enabled());  // there is text
  EXPECT_EQ(ends, std::vector<std::string>{"hi"});

  // Disabling the object while it has the keyboard gives the keyboard up.
  field->ActivateInputField();
  field->gameObject().SetActive(false);
  EXPECT_EQ(ui().focusedField(), nullptr);
  EXPECT_EQ(ends.size(), 2u);
  field->gameObject().SetActive(true);
  field->interactable = false;
  field->ActivateInputField();
  EXPECT_FALSE(field->isFocused());
}

TEST_F(FieldFixture, EditingKeepsValidUtf8AndTheLineRules) {
  field->Insert("Caf\xC3\xA9 \xF0\x9F\x98\x80");  // "Café 😀"
  field->Backspace();
  EXPECT_EQ(field->text(), "Caf\xC3\xA9 ");
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(field->text(), "Caf");

  // Single line: line breaks and control characters are dropped, return ends the edit.
  field->ActivateInputField();
  field->Insert("a\nb\tc\r\x7f");
  EXPECT_EQ(field->text(), "Cafabc");
  field->Return();
  EXPECT_FALSE(field->isFocused());

  // Multi-line: return and pasted line breaks ("\r\n", "\r") become "\n"; broken bytes are dropped.
  field->lineType = InputField::LineType::MultiLineNewline;
  field->SetText("");
  field->Insert("one\r\ntwo\rthree");
  field->Return();
  field->Insert("x\xC3(\xFF");
  EXPECT_EQ(field->text(), "one\ntwo\nthree\nx(");

  // The limit counts code points; what passes it is cut, SetText too.
  field->characterLimit = 4;
  field->SetText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  field->Backspace();
  field->Insert("abc");
  EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9" "a");

  changes.clear();
  field->Insert("z");  // full: nothing changes, nothing is raised
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace ash
