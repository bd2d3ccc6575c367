#pragma once
// Runs the real game binary (argv array, no shell) and collects its output.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ash::test {

inline std::string GameBinary() {
  const char* bin = std::getenv("ASH_BINARY_DIR");
  return std::string(bin ? bin : ".") + "/apps/ashgrave/ashgrave";
}

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together (stdout only with RunGameStdoutOnly)
};

// `stderrToo` false: stderr goes to /dev/null and `output` is what the program printed as data.
inline RunResult RunGame(const std::vector<std::string>& args, bool stderrToo = true) {
  RunResult r;
  int pipefd[2];
  if (pipe(pipefd) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    if (stderrToo) {
      dup2(pipefd[1], 2);
    } else {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
    }
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<std::string> all{GameBinary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipefd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.output.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline RunResult RunGameStdoutOnly(const std::vector<std::string>& args) { return RunGame(args, false); }

inline std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

inline std::string TempDir(const std::string& tag) {
  std::string tmpl = (std::filesystem::temp_directory_path() / ("ashgrave-" + tag + "-XXXXXX")).string();
  char* made = mkdtemp(tmpl.data());
  return made ? std::string(made) : std::string();
}

}  // namespace ash::test
