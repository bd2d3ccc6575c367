#include "server/http/remote_values.h"

#include <sodium.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace ash::server::http {

namespace {

bool GoodKey(const std::string& k) {
  if (k.empty() || k.size() > RemoteValues::kMaxKeyBytes) return false;
  for (char c : k)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
  return true;
}

// A short strong validator: the first 16 bytes of the body's BLAKE2b hash, in hex.
std::string EtagOf(const std::string& body) {
  unsigned char hash[16];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(body.data()), body.size(), nullptr, 0);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string("\"") + hex + "\"";
}

RemoteValues Finish(nlohmann::json values) {
  RemoteValues v;
  v.values = std::move(values);
  v.body = nlohmann::json{{"values", v.values}}.dump();
  v.etag = EtagOf(v.body);
  return v;
}

}  // namespace

std::optional<RemoteValues> RemoteValues::Parse(const std::string& text, const std::string& source,
                                                std::string& error) {
  if (sodium_init() < 0) {
    error = "libsodium failed to initialise";
    return std::nullopt;
  }
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    error = source + ": not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = source + ": wants one JSON object of key -> number, text or true/false, got " + std::string(j.type_name());
    return std::nullopt;
  }
  if (j.size() > kMaxKeys) {
    error = source + ": " + std::to_string(j.size()) + " keys, at most " + std::to_string(kMaxKeys);
    return std::nullopt;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (!GoodKey(key)) {
      error = source + ": key '" + key.substr(0, 80) + "': keys are 1 to 64 letters, digits, '_', '.' or '-'";
      return std::nullopt;
    }
    const nlohmann::json& v = it.value();
    if (v.is_number()) {
      if (!std::isfinite(v.get<double>())) {
        error = source + ": " + key + ": not a finite number";
        return std::nullopt;
      }
    } else if (v.is_string()) {
      if (v.get_ref<const std::string&>().size() > kMaxTextBytes) {
        error = source + ": " + key + ": text longer than " + std::to_string(kMaxTextBytes) + " bytes";
        return std::nullopt;
      }
    } else if (!v.is_boolean()) {
      error = source + ": " + key + ": wants a number, a text or true/false, got " + std::string(v.type_name()) +
              " " + v.dump().substr(0, 80);
      return std::nullopt;
    }
  }
  return Finish(std::move(j));
}

std::optional<RemoteValues> RemoteValues::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path, error);
}

RemoteValues RemoteValues::Empty() {
  if (sodium_init() < 0) return {};
  return Finish(nlohmann::json::object());
}

}  // namespace ash::server::http
