#pragma once
// The tutorial's instruction texts (data/tutorial.json): reading and checking.
//
// Layout: {"TutorialString": ["<text shown at step 0>", ... ]}; at least kCount texts (the steps
// show indexes 0 to 9), each a non-empty string. The first fault is reported as
// "<file>: <json path>: <what>, got <value>".
#include <optional>
#include <string>
#include <vector>

class TutorialTexts {
 public:
  static constexpr size_t kCount = 10;
  static std::optional<std::vector<std::string>> Load(const std::string& path, std::string& error);
  static std::optional<std::vector<std::string>> Parse(const std::string& text, const std::string& source,
                                                       std::string& error);
};
