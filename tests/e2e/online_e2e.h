#pragma once
// What the online end-to-end tests share: the binaries, one headless autoplay client on
// loopback, and what it printed and traced.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/store.h"
#include "tests/server/process.h"

namespace ash::test {

inline std::string Game() { return BinaryDir() + "/apps/ashgrave/ashgrave"; }
inline std::string Server() { return BinaryDir() + "/apps/ashgrave-server/ashgrave-server"; }

struct Result {
  bool won = false;
  int kills = -1;
  std::map<std::string, int> board;  // labels as this client shows them
  std::string nickname;              // from its trace: "Player" + its seat
};

// The autoplay line and the nickname the trace recorded.
inline Result Read(const std::string& output, const std::string& tracePath) {
  Result r;
  std::smatch m;
  const std::regex line(R"(autoplay: online match (won|lost) kills (\d+) board ([^\n]*))");
  if (std::regex_search(output, m, line)) {
    r.won = m[1] == "won";
    r.kills = std::stoi(m[2]);
    std::istringstream in(m[3].str());
    std::string entry;
    while (in >> entry) {
      const auto eq = entry.find('=');
      if (eq != std::string::npos) r.board[entry.substr(0, eq)] = std::stoi(entry.substr(eq + 1));
    }
  }
  std::ifstream trace(tracePath);
  std::string l;
  const std::regex joined(R"re("event":"room_joined".*"nickname":"(Player\d)")re");
  while (std::getline(trace, l))
    if (std::regex_search(l, m, joined)) r.nickname = m[1];
  return r;
}

// The board with "you" named by the client's own label, so boards of different clients compare.
inline std::map<std::string, int> Absolute(const Result& r) {
  std::map<std::string, int> out;
  for (const auto& [label, kills] : r.board) out[label == "you" ? r.nickname : label] = kills;
  return out;
}

inline int Cash(const std::string& dir) {
  const auto store = ReadStore(dir + "/prefs.db");
  auto it = store.find("AshgraveCASH");
  if (it == store.end()) return 0;
  const auto colon = it->second.find(':');  // "int:100"
  return std::stoi(it->second.substr(colon + 1));
}

struct Client {
  std::string dir, trace;
  std::unique_ptr<Child> child;
};

inline Client StartClient(uint16_t port, const std::string& name, int charNo, const std::string& roomWait,
                   const std::string& matchSeconds) {
  Client c;
  c.dir = TempPath(name);
  std::filesystem::remove_all(c.dir);
  std::filesystem::create_directories(c.dir);
  c.trace = c.dir + "/trace.jsonl";
  c.child = std::make_unique<Child>(
      std::vector<std::string>{Game(), "--headless", "--online", "--autoplay", "--server", "127.0.0.1:" + std::to_string(port),
                               "--char", std::to_string(charNo), "--room-wait", roomWait, "--match-seconds", matchSeconds,
                               "--data-dir", c.dir, "--trace", c.trace},
      c.dir + ".out");
  return c;
}


}  // namespace ash::test
