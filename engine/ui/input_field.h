#pragma once
// A text entry field: the player clicks it to give it the keyboard, types, deletes the last
// character with backspace and, in a multi-line field, starts a new line with return. The caret
// sits at the end of the text (no cursor movement or selection). Keyboard text reaches the
// focused field through the InterfaceSystem (the platform feeds SDL text input to it; tests call
// the same entry points or inject text through Input).
#include <string>
#include <string_view>

#include "engine/core/events.h"
#include "engine/ui/ui.h"

namespace ash {

class InputField : public Selectable {
 public:
  enum class LineType { SingleLine, MultiLineNewline };
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // in code points; 0: no limit
  Ref<Text> textComponent;  // shows the text, with kCaret after it while focused
  Ref<Text> placeholder;    // shown while the text is empty and the field has no focus
  static constexpr const char* kCaret = "|";

  const std::string& text() const { return text_; }
  // Replaces the text (invalid UTF-8 dropped, cut to the limit); raises onValueChanged when it
  // changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);

  // Keyboard focus, at most one field per world. Focusing an inactive or non-interactable field
  // does nothing.
  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();

  // Editing, as the keyboard does while the field has focus. Insert takes typed UTF-8 text:
  // control characters are dropped (a line break only counts in a multi-line field) and what
  // passes the limit is cut. Backspace removes the last code point. Return inserts "\n" in a
  // multi-line field; in a single-line one it ends the edit (onEndEdit, focus given up).
  void Insert(std::string_view typed);
  void Backspace();
  void Return();

  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;  // focus left the field

  void OnEnable() override { Refresh(); }
  void OnDisable() override;

  // Brings the shown text, caret and placeholder up to date (called on every change).
  void Refresh();

 private:
  friend class InterfaceSystem;
  void FocusChanged(bool focused);  // from the InterfaceSystem
  std::string text_;
};

// UTF-8 helpers the field uses: the number of code points, and `s` with broken sequences removed.
size_t CountCodePoints(std::string_view s);
std::string ValidUtf8(std::string_view s);

}  // namespace ash
