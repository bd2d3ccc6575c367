#pragma once
// Reading and checking the game's JSON data files. A reader walks the document with the checks
// below; the first fault ends the read and becomes "<file>: <json path>: <what>, got <value>".
//
// Whatever the text holds, a read ends in a document or a message, never a crash: numbers too
// large for a double ("1e309") and nesting deeper than kMaxDepth are refused while parsing, with
// the JSON path where they sit; shown values are cut to kShownLength characters.
#include <climits>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace datafile {

using nlohmann::json;

// The first fault found; thrown by the checks, caught by ParseDocument.
struct Fault {
  std::string path;
  std::string what;
};

// Deepest nesting of objects and lists a data file may use (the game's files use 5).
inline constexpr size_t kMaxDepth = 64;
// Longest value shown in a message, in characters ("..." marks a cut).
inline constexpr size_t kShownLength = 60;

[[noreturn]] void Fail(const std::string& path, std::string what);
// The value as JSON, cut to kShownLength characters; costs at most about that much work however
// large the value.
std::string Shown(const json& v);
std::string Child(const std::string& path, const char* key);
std::string Index(const std::string& path, size_t i);

void RequireObject(const json& v, const std::string& path);
void RequireKnownKeys(const json& obj, const std::string& path, std::initializer_list<const char*> known);
const json* Find(const json& obj, const char* key);
const json& Require(const json& obj, const std::string& path, const char* key);
// A whole number in [minimum, maximum].
int AsInt(const json& v, const std::string& path, int minimum, int maximum = INT_MAX);
int RequiredInt(const json& obj, const std::string& path, const char* key, int minimum, int maximum = INT_MAX);
int OptionalInt(const json& obj, const std::string& path, const char* key, int minimum, int fallback);

// The whole file as text; nullopt with `error` ("<path>: no such file" ...) when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path, std::string& error);

// Parses `text` into `root` with the limits above. False with the message (without the source)
// in `error`: "not valid JSON: ...", or "<json path>: <what>, got <token>".
bool ParseJson(const std::string& text, json& root, std::string& error);

// Parses `text` and runs `reader` on the document; a syntax error, a number or a nesting out of
// range, a Fault thrown by the reader or any JSON error it runs into gives nullopt and the message
// in `error`, prefixed by `source`.
template <class T>
std::optional<T> ParseDocument(const std::string& text, const std::string& source, std::string& error,
                               const std::function<T(const json&)>& reader) {
  json root;
  if (!ParseJson(text, root, error)) {
    error = source + ": " + error;
    return std::nullopt;
  }
  try {
    return reader(root);
  } catch (const Fault& f) {
    error = source + ": " + (f.path.empty() ? "" : f.path + ": ") + f.what;
  } catch (const json::exception& e) {
    error = source + ": cannot read the file: " + e.what();
  }
  return std::nullopt;
}

}  // namespace datafile
