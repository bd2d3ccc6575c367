// Helpers shared by the store's tests: a scratch folder, and a writer killed at a random moment.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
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

// Runs `writer` in a child process, which calls `ack(i)` after each write the store confirmed, and
// kills it with SIGKILL after a random 3-40 ms. Returns the acknowledged values in order (empty if
// the child could not be started).
inline std::vector<int> WriteUntilKilled(std::mt19937& rng, const std::function<void(const std::function<bool(int)>& ack)>& writer) {
  std::uniform_int_distribution<int> delayUs(3'000, 40'000);
  int pipefd[2];
  if (pipe(pipefd) != 0) return {};
  const pid_t child = fork();
  if (child < 0) {
    close(pipefd[0]);
    close(pipefd[1]);
    return {};
  }
  if (child == 0) {
    close(pipefd[0]);
    writer([fd = pipefd[1]](int i) { return write(fd, &i, sizeof i) == ssize_t(sizeof i); });
    _exit(0);
  }
  close(pipefd[1]);
  std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  std::vector<int> acked;
  int i = 0;
  while (read(pipefd[0], &i, sizeof i) == ssize_t(sizeof i)) acked.push_back(i);
  close(pipefd[0]);
  return acked;
}

}  // namespace ash::prefs_test
