/*
 * Loads the game's outgoing links from JSON and keeps one set for the whole program. Load reads
 * the file and hands its text to Parse, which runs Read over the document; Read starts from the
 * defaults and replaces the fields that are present and pass their check. Get and Use both go
 * through Current, whose static object is filled on first use.
 */
#include "game/social/GameLinks.h"

#include <functional>

#include "engine/core/log.h"
#include "game/state/DataFile.h"
#include "game/state/DataPath.h"

namespace {

using namespace datafile;

constexpr size_t kMaxAddress = 2000;  // bytes; longer links are refused by some handlers
constexpr size_t kMaxText = 1000;     // bytes

// The result refers into `v`, so it lives no longer than the JSON value; the checkers below return
// copies. They also count on Fail not returning, since get_ref needs a string.
const std::string& AsString(const json& v, const std::string& path) {
  if (!v.is_string()) Fail(path, "expected a text, got " + Shown(v));
  return v.get_ref<const std::string&>();
}

std::string WebAddress(const json& v, const std::string& path) {
  const std::string& s = AsString(v, path);
  const auto scheme = [&](const char* p) { return s.rfind(p, 0) == 0 && s.size() > std::char_traits<char>::length(p); };
  if (!scheme("https://") && !scheme("http://")) Fail(path, "expected an http or https address, got " + Shown(v));
  if (s.size() > kMaxAddress) Fail(path, "address longer than " + std::to_string(kMaxAddress) + " bytes");
  // Reading bytes as unsigned keeps those from 0x80 up from comparing as negative, so UTF-8 bytes
  // pass.
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7f) Fail(path, "spaces or control characters in the address, got " + Shown(v));
  return s;
}

std::string MailAddress(const json& v, const std::string& path) {
  const std::string& s = AsString(v, path);
  const size_t at = s.find('@');
  // Exactly one "@" with something on both sides: "@b" fails on at > 0, "a@" on at + 1 < size, and
  // "a@b@c" on the second find.
  bool ok = at != std::string::npos && at > 0 && at + 1 < s.size() && s.find('@', at + 1) == std::string::npos &&
            s.size() <= 254;
  static const std::string kLocalExtra = ".!#$'*+-/=^_`{|}~";  // no "?", "&", "%" or spaces: not a query
  for (size_t i = 0; ok && i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (i == at) continue;
    ok = alnum || (i < at ? kLocalExtra.find(char(c)) != std::string::npos : (c == '.' || c == '-'));
  }
  if (!ok) Fail(path, "expected a plain e-mail address such as name@example.org, got " + Shown(v));
  return s;
}

// An empty text is accepted, and GeneralSharing then sends the link alone. Tabs and carriage
// returns are refused, so line breaks must be plain "\n".
std::string PlainText(const json& v, const std::string& path) {
  const std::string& s = AsString(v, path);
  if (s.size() > kMaxText) Fail(path, "text longer than " + std::to_string(kMaxText) + " bytes");
  for (unsigned char c : s)
    if ((c < 0x20 && c != '\n') || c == 0x7f) Fail(path, "control characters in the text, got " + Shown(v));
  return s;
}

GameLinks Read(const json& root) {
  RequireObject(root, "");
  // Refusing unknown keys turns a misspelt field name into an error rather than a silently kept
  // default. A new field needs its key here and its own line below.
  RequireKnownKeys(root, "", {"storePage", "moreGames", "feedbackEmail", "otherAppLink", "otherAppText"});
  GameLinks links = GameLinks::Defaults();
  if (const json* v = Find(root, "storePage")) links.storePage = WebAddress(*v, "storePage");
  if (const json* v = Find(root, "moreGames")) links.moreGames = WebAddress(*v, "moreGames");
  if (const json* v = Find(root, "feedbackEmail")) links.feedbackEmail = MailAddress(*v, "feedbackEmail");
  if (const json* v = Find(root, "otherAppLink")) links.otherAppLink = WebAddress(*v, "otherAppLink");
  if (const json* v = Find(root, "otherAppText")) links.otherAppText = PlainText(*v, "otherAppText");
  return links;
}

// The initialiser runs once, on the first call from either Get or Use. One bad field makes Load
// return nothing, so the defaults then replace the whole file, including its good fields.
GameLinks& Current() {
  static GameLinks links = [] {
    const std::string path = DataPath("links.json");
    std::string error;
    if (std::optional<GameLinks> loaded = GameLinks::Load(path, error)) {
      ash::log::info("links: read {}", path);
      return *loaded;
    }
    ash::log::error("links: {}; the built-in links are used", error);
    return GameLinks::Defaults();
  }();
  return links;
}

}  // namespace

GameLinks GameLinks::Defaults() {
  // The values are matched to fields by position. All five are strings, so a changed field order
  // in the struct would still compile and mix them up.
  return GameLinks{"https://games.example.org/ashgrave", "https://games.example.org/", "feedback@example.org",
                   "https://games.example.org/", "More zombie games from the makers of Ashgrave:"};
}

std::optional<GameLinks> GameLinks::Parse(const std::string& text, const std::string& source, std::string& error) {
  return ParseDocument<GameLinks>(text, source, error, std::function<GameLinks(const json&)>(Read));
}

std::optional<GameLinks> GameLinks::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = ReadTextFile(path, error);
  if (!text) return std::nullopt;
  return Parse(*text, path, error);
}

const GameLinks& GameLinks::Get() { return Current(); }
// Assigns into the same object Get returns, so references obtained earlier see the new links.
void GameLinks::Use(const GameLinks& links) { Current() = links; }
