/*
 * Looks up the data folder afresh on each call and appends the file name, without checking that
 * the result exists.
 */
#include "game/state/DataPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path FindDataDir() {
  if (const char* env = std::getenv("ASH_DATA_DIR"); env && *env) return fs::path(env);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::exists(dir / "data" / "missions.json", ec)) return dir / "data";
      // The parent of the root folder is the root itself, so without this test the climb would
      // never end.
      if (dir == dir.root_path()) break;
    }
  }
#ifdef ASH_SOURCE_DATA_DIR
  if (fs::exists(fs::path(ASH_SOURCE_DATA_DIR) / "missions.json", ec)) return fs::path(ASH_SOURCE_DATA_DIR);
#endif
  return fs::path("data");
}

}  // namespace

std::string DataPath(const std::string& file) { return (FindDataDir() / file).string(); }
