/*
 * Turns a JSON document into the list of instruction texts, or into an error message. Load reads
 * the file and passes its content to Parse, which runs ReadTexts through the shared ParseDocument;
 * the path serves as the source name in messages.
 */
#include "game/tutorial/TutorialTexts.h"

#include "game/state/DataFile.h"

using namespace datafile;

namespace {

std::vector<std::string> ReadTexts(const json& root) {
  RequireObject(root, "");
  RequireKnownKeys(root, "", {"TutorialString"});
  const std::string path = "TutorialString";
  const json& list = Require(root, "", "TutorialString");
  if (!list.is_array()) Fail(path, "expected a list of texts, got " + Shown(list));
  // Nine texts are refused, while twelve pass and are all kept, since kCount is a minimum.
  if (list.size() < TutorialTexts::kCount)
    Fail(path, "the tutorial shows " + std::to_string(TutorialTexts::kCount) + " texts, got " +
                   std::to_string(list.size()));
  std::vector<std::string> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& v = list[i];
    if (!v.is_string()) Fail(Index(path, i), "expected a text, got " + Shown(v));
    // An empty text is refused because its step would show a blank instruction.
    if (v.get<std::string>().empty()) Fail(Index(path, i), "expected a non-empty text, got " + Shown(v));
    out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::string>> TutorialTexts::Parse(const std::string& text, const std::string& source,
                                                             std::string& error) {
  return ParseDocument<std::vector<std::string>>(text, source, error, ReadTexts);
}

std::optional<std::vector<std::string>> TutorialTexts::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = ReadTextFile(path, error);
  // ReadTextFile has been given the caller's error string, so nothing is added here.
  if (!text) return std::nullopt;
  return Parse(*text, path, error);
}
