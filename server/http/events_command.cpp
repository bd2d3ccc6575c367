#include "server/http/events_command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "server/http/server_store.h"

namespace ash::server::http {

std::string ServerStorePath(const std::string& dataDir) {
  namespace fs = std::filesystem;
  fs::path dir = dataDir;
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    dir = xdg && *xdg ? fs::path(xdg) / "ashgrave-server"
                      : fs::path(home && *home ? home : ".") / ".local" / "share" / "ashgrave-server";
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  return (dir / "server.db").string();
}

std::optional<double> ParseSince(const std::string& text) {
  if (text.empty()) return 0.0;
  if (text.find('-') == std::string::npos) {
    size_t used = 0;
    try {
      const double v = std::stod(text, &used);
      if (used == text.size() && v >= 0) return v;
    } catch (...) {
    }
    return std::nullopt;
  }
  std::tm tm{};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail[4] = {0};
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%3s", &y, &mo, &d, &h, &mi, &s, tail);
  const bool dateOnly = n == 3 && text.size() == 10;
  const bool withTime = (n == 5 && (text.size() == 16 || (text.size() == 17 && text.back() == 'Z'))) ||
                        (n == 6 && text.size() == 19) || (n == 7 && std::string(tail) == "Z" && text.size() == 20);
  if (!dateOnly && !withTime) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return double(timegm(&tm));
}

int RunEventsCommand(const std::string& storePath, const std::string& since) {
  const std::optional<double> from = ParseSince(since);
  if (!from) {
    std::fprintf(stderr, "ashgrave-server events: --since wants Unix seconds or a UTC date such as 2026-12-24 or "
                         "2026-12-24T21:30:00Z, got '%s'\n", since.c_str());
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::exists(storePath, ec)) {
    std::printf("0 events\n");
    return 0;
  }
  std::string error;
  auto store = ServerStore::Open(storePath, error);
  if (!store) {
    std::fprintf(stderr, "ashgrave-server events: %s\n", error.c_str());
    return 2;
  }
  const auto counts = store->CountEvents(*from);
  std::vector<std::pair<std::string, int64_t>> rows(counts.begin(), counts.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  int64_t total = 0;
  for (const auto& [name, count] : rows) {
    std::printf("%lld %s\n", static_cast<long long>(count), name.c_str());
    total += count;
  }
  std::printf("%lld events\n", static_cast<long long>(total));
  return 0;
}

}  // namespace ash::server::http
