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
#include <utility>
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

// How the child runs: environment changes, and a limit after which it is killed (SIGALRM, so
// the exit code reads -1).
struct RunEnvironment {
  std::vector<std::string> unset;
  std::vector<std::pair<std::string, std::string>> set;
  unsigned timeoutSeconds = 600;
  bool stderrToo = true;  // false: stderr goes to /dev/null, `output` is what was printed as data
};

inline RunResult RunGame(const std::vector<std::string>& args, const RunEnvironment& env = {}) {
  RunResult r;
  int pipefd[2];
  if (pipe(pipefd) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    if (env.stderrToo) {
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
    for (const auto& name : env.unset) unsetenv(name.c_str());
    for (const auto& [name, value] : env.set) setenv(name.c_str(), value.c_str(), 1);
    alarm(env.timeoutSeconds);  // survives exec: a run that never ends is killed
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

inline RunResult RunGameStdoutOnly(const std::vector<std::string>& args) {
  RunEnvironment env;
  env.stderrToo = false;
  return RunGame(args, env);
}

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
