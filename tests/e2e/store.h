#pragma once
// Reading the game's preference store straight from its SQLite file, as an outside tool would.
#include <sqlite3.h>

#include <map>
#include <string>

namespace ash::test {

// key -> "type:value" of every stored preference; empty when the file cannot be opened.
inline std::map<std::string, std::string> ReadStore(const std::string& db) {
  std::map<std::string, std::string> out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    auto column = [st](int i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    out[column(0)] = column(1) + ":" + column(2);
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

}  // namespace ash::test
