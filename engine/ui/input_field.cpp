/*
 * Keeps the edited string as valid UTF-8, within the character limit when one is set, and mirrors
 * it to the visible text. Typing and deleting work at the end of the text. Edits change text_,
 * call Refresh, then notify, so listeners find the display up to date. Which field has focus is
 * stored in InterfaceSystem, and this class asks it each time.
 */
#include "engine/ui/input_field.h"

#include "engine/ui/interface.h"

namespace ash {

namespace {

// Decodes the code point at s[i]; returns its length in bytes, 0 for a broken sequence
// (overlong forms, surrogates and values past U+10FFFF are broken too).
size_t DecodeAt(std::string_view s, size_t i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  size_t n = 0;
  // Smallest value that needs this length: C1 81 decodes to 0x41, below 0x80, and is refused as
  // overlong.
  char32_t min = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Covers tab and line feed as well, so Insert has to let line breaks through separately.
bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

}  // namespace

// Counts the bytes that are not continuation bytes, which equals the code points only for valid
// UTF-8.
size_t CountCodePoints(std::string_view s) {
  size_t count = 0;
  for (unsigned char c : s) count += (c & 0xC0) != 0x80;
  return count;
}

std::string ValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t n = DecodeAt(s, i, cp);
    if (n == 0) {
      ++i;  // skip the broken byte and resynchronise on the next one
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

// --- text ---

void InputField::SetTextWithoutNotify(const std::string& value) {
  std::string clean = ValidUtf8(value);
  if (characterLimit > 0 && CountCodePoints(clean) > size_t(characterLimit)) {
    // Stops at the first byte of the character past the limit, so none is cut in half: with limit
    // 2, "aéb" (61 C3 A9 62) ends at byte 3.
    size_t kept = 0, end = 0;
    for (; end < clean.size(); ++end)
      if ((static_cast<unsigned char>(clean[end]) & 0xC0) != 0x80 && kept++ == size_t(characterLimit)) break;
    clean.resize(end);
  }
  text_ = std::move(clean);
  Refresh();
}

void InputField::SetText(const std::string& value) {
  const std::string before = text_;
  SetTextWithoutNotify(value);
  // Compares the cleaned and shortened result, so a value that ends up as the same text notifies
  // nobody.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Insert(std::string_view typed) {
  const bool multiLine = lineType == LineType::MultiLineNewline;
  std::string add;
  // The inner min keeps the unsigned subtraction from wrapping when the text is already longer
  // than the limit: limit 5 with 7 characters leaves 0.
  size_t room = characterLimit > 0 ? size_t(characterLimit) - std::min(size_t(characterLimit), CountCodePoints(text_))
                                   : SIZE_MAX;
  for (size_t i = 0; i < typed.size() && room > 0;) {
    char32_t cp = 0;
    const size_t n = DecodeAt(typed, i, cp);
    if (n == 0) {
      ++i;
      continue;
    }
    if (cp == '\r') {  // "\r\n" and a lone "\r" are one line break
      cp = '\n';
      // Steps over the '\r'; the advance by n below then passes the '\n'.
      if (i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
    }
    const bool lineBreak = cp == '\n';
    if (!IsControl(cp) || (lineBreak && multiLine)) {
      if (lineBreak) add.push_back('\n');
      else add.append(typed.substr(i, n));
      --room;
    }
    i += n;
  }
  if (add.empty()) return;
  text_ += add;
  Refresh();
  onValueChanged.Invoke(text_);
}

// Walks back over continuation bytes to the lead byte, so one whole code point goes, not one byte.
void InputField::Backspace() {
  if (text_.empty()) return;
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  text_.resize(end);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::Return() {
  if (lineType == LineType::MultiLineNewline) Insert("\n");
  else DeactivateInputField();
}

// --- focus ---

bool InputField::isFocused() const { return InterfaceSystem::Of(world()).focusedField() == this; }

void InputField::ActivateInputField() {
  if (!interactable || !isActiveAndEnabled()) return;
  InterfaceSystem::Of(world()).Focus(this);
}

void InputField::DeactivateInputField() {
  InterfaceSystem& ui = InterfaceSystem::Of(world());
  // Only the holder may clear the focus; otherwise disabling one field would take it from another.
  if (ui.HoldsFocus(this)) ui.Focus(nullptr);
}

void InputField::OnDisable() { DeactivateInputField(); }

// Refresh reads the focus from InterfaceSystem, so that must already be updated when this is
// called.
void InputField::FocusChanged(bool focused) {
  Refresh();
  if (!focused) onEndEdit.Invoke(text_);
}

void InputField::Refresh() {
  const bool focused = isFocused();
  // The caret is added to the displayed copy only and never enters text_ or the events.
  if (Text* t = textComponent.get()) t->text = focused ? text_ + kCaret : text_;
  if (Text* p = placeholder.get()) p->SetEnabled(text_.empty() && !focused);
}

}  // namespace ash
