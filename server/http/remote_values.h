#pragma once
// The remote values the server hands out on GET /v1/config, read from the --config file.
//
// File: one JSON object, key -> number | string | true/false. Keys are 1..64 bytes of
// [A-Za-z0-9_.-]; strings at most 4096 bytes; numbers finite; at most 1024 keys. Anything else
// is refused with a message naming the file, the key and what is wrong (the server then does
// not start, so a broken file never replaces good values).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ash::server::http {

struct RemoteValues {
  nlohmann::json values = nlohmann::json::object();  // checked as above
  std::string body;  // the response body: {"values": {...}}
  std::string etag;  // quoted strong validator of `body`

  static constexpr size_t kMaxKeys = 1024;
  static constexpr size_t kMaxKeyBytes = 64;
  static constexpr size_t kMaxTextBytes = 4096;

  // From JSON text; `source` names it in messages.
  static std::optional<RemoteValues> Parse(const std::string& text, const std::string& source, std::string& error);
  static std::optional<RemoteValues> Load(const std::string& path, std::string& error);
  static RemoteValues Empty();
};

}  // namespace ash::server::http
