/*
 * Copies the source text into this object's Text whenever it changes, through the names list first
 * and the general spacing rules otherwise. The source itself is only read.
 */
#include "game/menu/ReadableText.h"

#include <cctype>

using namespace ash;

std::string ReadableText::Readable(const std::string& text) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::string out;
  out.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // "LEVEL :3": the colon that runs into the number goes (the space before it stays).
    if (c == ':' && i + 1 < text.size() && isDigit(text[i + 1])) {
      if (out.empty() || out.back() != ' ') out += ' ';
      continue;
    }
    // Compares with the last character written, not the last one read, so a space already added is
    // not doubled. In "500Gold" the G follows a 0, which gives "500 GOLD".
    if (!out.empty() && ((isDigit(out.back()) && isLetter(c)) || (isLetter(out.back()) && isDigit(c)))) out += ' ';
    out += isLetter(c) ? char(std::toupper(static_cast<unsigned char>(c))) : c;
  }
  return out;
}

std::string ReadableText::Shown(const std::string& text) const {
  for (const auto& [name, shown] : names)
    if (name == text) return shown;
  return Readable(text);
}

void ReadableText::Follow() {
  Text* from = source.get();
  Text* to = gameObject().GetComponent<Text>();
  if (!from || !to) return;
  // first_ forces the first copy: followed_ starts empty, so an empty source would otherwise look
  // unchanged and leave the old text showing.
  if (!first_ && from->text == followed_) return;
  first_ = false;
  followed_ = from->text;
  to->text = Shown(followed_);
}
