// A scratch folder for one test's store, removed with everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace ash::prefs_test {

struct TempDir {
  std::string path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ash-prefs-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string db() const { return path + "/prefs.db"; }
  // Files in the folder whose name starts with `prefix`, sorted.
  std::vector<std::string> Files(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
      if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace ash::prefs_test
