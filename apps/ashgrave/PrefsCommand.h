#pragma once
#include <string>
#include <vector>

// Runs `ashgrave prefs list | get KEY | set KEY TYPE VALUE | clear` against the store in the data
// directory (resolved as the game resolves it). Returns the process exit code.
int RunPrefsCommand(const std::string& dataDirOption, const std::vector<std::string>& args);
