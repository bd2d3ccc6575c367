/*
 * Collects a share request through chained setters and carries it out in Share. Setters overwrite
 * their value, while AddFile adds to a list. Share changes nothing in the request, so it can be
 * repeated; title and MIME type only reach its log line, and the subject is not used there.
 */
#include "game/social/NativeShare.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/url.h"

NativeShare& NativeShare::SetText(std::string text) {
  text_ = std::move(text);
  return *this;
}
NativeShare& NativeShare::SetSubject(std::string subject) {
  subject_ = std::move(subject);
  return *this;
}
NativeShare& NativeShare::SetTitle(std::string title) {
  title_ = std::move(title);
  return *this;
}
NativeShare& NativeShare::SetMimeType(std::string mime) {
  mime_ = std::move(mime);
  return *this;
}
NativeShare& NativeShare::AddFile(std::string path, std::string /*mime*/) {
  files_.push_back(std::move(path));  // the desktop's handler picks the program by the file itself
  return *this;
}
NativeShare& NativeShare::SetUrl(std::string url) {
  url_ = std::move(url);
  return *this;
}

// Text on the clipboard is enough for true, even if no file opens. Without text, at least one file
// or the link must open.
bool NativeShare::Share() const {
  bool handed = false;
  if (!text_.empty()) {
    // A subject has no place on the clipboard; the text is what the player pastes.
    ash::Application::SetClipboardText(text_);
    handed = true;
  }
  int opened = 0;
  for (const std::string& file : files_) {
    std::error_code ec;
    // The error_code overload reports problems without throwing; a missing path or a directory is
    // skipped and the remaining files are still tried.
    if (!std::filesystem::is_regular_file(file, ec)) {
      ash::log::warn("share: '{}' does not exist; shared without it", file);
      continue;
    }
    opened += ash::Application::OpenURL(ash::FileURL(file)) ? 1 : 0;
  }
  // The test is on the list, not on what opened: a request whose only file is missing does not
  // fall back to its link.
  if (files_.empty() && !url_.empty()) opened += ash::Application::OpenURL(url_) ? 1 : 0;
  handed = handed || opened > 0;
  ash::log::info("share{}{}: text {} on the clipboard, {} of {} file(s) opened{}", title_.empty() ? "" : " '" + title_ + "'",
                 mime_.empty() ? "" : " (" + mime_ + ")", text_.empty() ? "not put" : "put", opened, files_.size(),
                 files_.empty() && !url_.empty() ? ", link opened" : "");
  if (!handed) ash::log::warn("share: nothing to share (no text, file or link)");
  return handed;
}
