/*
 * Reads a JSON description of template names and remote-call signatures, and checks call arguments
 * against it. Loading goes from file to text to parsed JSON to a filled contract, and stops at the
 * first problem with a message that gives its position in the JSON. No partly filled contract is
 * returned.
 */
#include "services/net/contract.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace ash::net {

// Null means the method is unknown. Otherwise the pointer leads into this contract's own table, so
// it must not outlive the contract.
const std::vector<ValueType>* Contract::Call(const std::string& method) const {
  auto it = calls.find(method);
  return it == calls.end() ? nullptr : &it->second;
}

// An empty result means the arguments fit. Types must match exactly, so an int given for a double
// is reported.
std::string Contract::CheckArgs(const std::string& method, const Args& args) const {
  const std::vector<ValueType>* types = Call(method);
  if (!types) return "unknown call '" + method + "'";
  if (types->size() != args.size())
    return "'" + method + "' takes " + std::to_string(types->size()) + " arguments, got " + std::to_string(args.size());
  // The count check above keeps the index into types in range.
  for (size_t i = 0; i < args.size(); ++i)
    if (TypeOf(args[i]) != (*types)[i])
      return "'" + method + "' argument " + std::to_string(i) + " must be " + TypeName((*types)[i]) + ", got " +
             TypeName(TypeOf(args[i]));
  return {};
}

std::optional<Contract> Contract::FromJson(const std::string& text, std::string& error) {
  // The false argument turns off parse exceptions; bad text yields a discarded value instead.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) { error = "not a JSON object"; return std::nullopt; }
  Contract c;
  const auto goodName = [](const nlohmann::json& n) {
    return n.is_string() && !n.get<std::string>().empty() && n.get<std::string>().size() <= kMaxNameBytes;
  };
  if (!j.contains("templates") || !j["templates"].is_array()) { error = "/templates: must be an array"; return std::nullopt; }
  for (size_t i = 0; i < j["templates"].size(); ++i) {
    const auto& t = j["templates"][i];
    if (!goodName(t)) { error = "/templates/" + std::to_string(i) + ": must be a name of 1 to 64 bytes"; return std::nullopt; }
    c.templates.insert(t.get<std::string>());
  }
  if (!j.contains("calls") || !j["calls"].is_object()) { error = "/calls: must be an object"; return std::nullopt; }
  for (const auto& [name, types] : j["calls"].items()) {
    if (name.empty() || name.size() > kMaxNameBytes) { error = "/calls/" + name + ": name must be 1 to 64 bytes"; return std::nullopt; }
    if (!types.is_array() || types.size() > kMaxArgs) { error = "/calls/" + name + ": must be an array of at most 8 types"; return std::nullopt; }
    // The entry is made before its types are read, so an empty array still registers a call that
    // takes no arguments.
    std::vector<ValueType>& out = c.calls[name];
    for (size_t i = 0; i < types.size(); ++i) {
      // Testing is_string first matters, as get would throw on a number or null.
      const auto t = types[i].is_string() ? ParseTypeName(types[i].get<std::string>()) : std::nullopt;
      if (!t) { error = "/calls/" + name + "/" + std::to_string(i) + ": must be int, double, string or bool"; return std::nullopt; }
      out.push_back(*t);
    }
  }
  return c;
}

std::optional<Contract> Contract::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) { error = path + ": cannot be read"; return std::nullopt; }
  std::stringstream ss;
  ss << in.rdbuf();
  // An empty file gives empty text, which fails here as not a JSON object.
  auto c = FromJson(ss.str(), error);
  if (!c) error = path + ": " + error;
  return c;
}

}  // namespace ash::net
