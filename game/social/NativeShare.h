#pragma once
// One share request, the desktop's form of the phone's share sheet: the text goes on the
// clipboard (where the player pastes it into any program) and the attached files open in the
// desktop's handler through the URL opener (file:// addresses). A request without a file opens
// its link instead, if it has one. Nothing here blocks: the hand-off returns at once.
#include <string>
#include <vector>

class NativeShare {
 public:
  NativeShare& SetText(std::string text);
  NativeShare& SetSubject(std::string subject);
  NativeShare& SetTitle(std::string title);      // the chooser's title (logged on desktop)
  NativeShare& SetMimeType(std::string mime);    // what the request carries ("text/plain", "image/*")
  NativeShare& AddFile(std::string path, std::string mime = "");
  NativeShare& SetUrl(std::string url);          // opened when no file is attached

  const std::string& text() const { return text_; }
  const std::string& subject() const { return subject_; }
  const std::vector<std::string>& files() const { return files_; }
  const std::string& url() const { return url_; }

  // Hands the request to the desktop. Files that do not exist are left out with a log line.
  // False when nothing could be handed over (no text, no file, no link).
  bool Share() const;

 private:
  std::string text_, subject_, title_, mime_, url_;
  std::vector<std::string> files_;
};
