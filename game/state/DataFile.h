#pragma once
// Reading and checking the game's JSON data files. A reader walks the document with the checks
// below; the first fault ends the read and becomes "<file>: <json path>: <what>, got <value>".
#include <climits>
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

[[noreturn]] void Fail(const std::string& path, std::string what);
std::string Shown(const json& v);  // the value as JSON, cut to 60 characters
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

// Parses `text` and runs `reader` on the document; a syntax error or a Fault thrown by the reader
// gives nullopt and the message in `error`, prefixed by `source`.
template <class T>
std::optional<T> ParseDocument(const std::string& text, const std::string& source, std::string& error,
                               const std::function<T(const json&)>& reader) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (const size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    error = source + ": not valid JSON: " + what;
    return std::nullopt;
  }
  try {
    return reader(root);
  } catch (const Fault& f) {
    error = source + ": " + (f.path.empty() ? "" : f.path + ": ") + f.what;
    return std::nullopt;
  }
}

}  // namespace datafile
