#pragma once
// The game's networking contract as the server enforces it: which object templates may be
// instantiated over the network and which remote calls exist, with their argument types. The game
// registers it (a JSON file shared by the game and the server); nothing outside it is relayed.
//
//   {"templates": ["LadyNormalombie", ...],
//    "calls": {"AttackTrigger": ["string"], "SettriggerWalk": []}}
// Argument types: "int", "double", "string", "bool".
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/net/protocol.h"

namespace ash::net {

struct Contract {
  std::set<std::string> templates;
  std::map<std::string, std::vector<ValueType>> calls;

  bool HasTemplate(const std::string& name) const { return templates.count(name) != 0; }
  // The argument types of `method`, or null when the method is not registered.
  const std::vector<ValueType>* Call(const std::string& method) const;
  // Empty when `args` fit the method's types, else why not.
  std::string CheckArgs(const std::string& method, const Args& args) const;

  // Parses the JSON form; on failure returns nothing and says why in `error`, naming the field.
  static std::optional<Contract> FromJson(const std::string& text, std::string& error);
  static std::optional<Contract> Load(const std::string& path, std::string& error);
};

}  // namespace ash::net
