/*
 * Gives each build of the program its own cache directory, named after the build id found in the
 * running executable's ELF notes. BuildCacheDirectory picks the base from the environment, creates
 * the directory, stamps it with the current time and then prunes its siblings by that same stamp.
 * The modification time is thus the only record of use.
 */
#include "game/content/Cache.h"

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace ash::content {

namespace {
constexpr size_t kOtherBuildsKept = 6;                       // other builds' directories at most
constexpr std::chrono::hours kOtherBuildUnusedFor{24};        // then removed
}  // namespace

std::string BuildId() {
  std::string id;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        auto& hex = *static_cast<std::string*>(out);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE) continue;
          // Segment addresses are relative to where the program was loaded, so the load base is
          // added.
          const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
          const auto* end = p + ph.p_memsz;
          while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const unsigned char* name = p + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to 4 bytes: a length of 5 advances by 8, a
            // length of 4 by 4.
            const unsigned char* desc = name + ((n->n_namesz + 3) & ~3u);
            // The length 4 counts the terminating zero of "GNU", which the comparison covers too.
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
              static const char* digits = "0123456789abcdef";
              for (uint32_t k = 0; k < n->n_descsz; ++k) {
                // High half first, so the byte 0xa7 becomes "a7".
                hex += digits[desc[k] >> 4];
                hex += digits[desc[k] & 15];
              }
              // A nonzero return ends dl_iterate_phdr's walk.
              return 1;
            }
            p = desc + ((n->n_descsz + 3) & ~3u);
          }
        }
        return 1;  // only the program itself (listed first) is looked at
      },
      &id);
  return id;
}

std::string BuildCacheDirectory() {
  std::string base;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) base = std::string(xdg) + "/ashgrave";
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.cache/ashgrave";
  const std::string id = BuildId();
  if (base.empty() || id.empty()) return {};
  const std::filesystem::path dir = std::filesystem::path(base) / ("build-" + id);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    log::warn("content: cannot make the cache directory '{}': {}; nothing is cached", dir.string(), ec.message());
    return {};
  }
  // This build's directory is marked used now; other builds' go once unused for a day, and beyond
  // the most recently used few at once (builds that run side by side keep theirs).
  namespace fs = std::filesystem;
  const fs::file_time_type now = fs::file_time_type::clock::now();
  fs::last_write_time(dir, now, ec);
  std::vector<std::pair<fs::file_time_type, fs::path>> others;
  for (const auto& e : fs::directory_iterator(base, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("build-", 0) != 0 || e.path() == dir) continue;
    std::error_code timeError;
    const fs::file_time_type used = fs::last_write_time(e.path(), timeError);
    // An entry whose time cannot be read gets the oldest possible one and sorts last.
    others.emplace_back(timeError ? fs::file_time_type::min() : used, e.path());
  }
  std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Newest come first, so i is the number of siblings ranked ahead. Of eight used within the last
  // hour, indices 6 and 7 are removed; one unused for 30 hours goes at any index.
  for (size_t i = 0; i < others.size(); ++i)
    if (i >= kOtherBuildsKept || now - others[i].first > kOtherBuildUnusedFor) fs::remove_all(others[i].second, ec);
  return dir.string();
}

}  // namespace ash::content
