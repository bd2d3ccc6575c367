#pragma once
// Child processes for tests: started from an argument list (no shell), output to files, stopped by
// their own pid, waited for with a deadline. Plus a free loopback port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ash::test {

// A port no one is bound to on 127.0.0.1 right now (for `type` SOCK_DGRAM or SOCK_STREAM). A
// datagram port is free for TCP too: ashgrave-server serves HTTP on the rooms' port number.
inline uint16_t FreePortOnce(int type, uint16_t want) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(want);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return bound ? ntohs(a.sin_port) : 0;
}

inline uint16_t FreePort(int type) {
  uint16_t port = 0;
  for (int i = 0; i < 50; ++i) {
    port = FreePortOnce(type, 0);
    if (type != SOCK_DGRAM || FreePortOnce(SOCK_STREAM, port) == port) return port;
  }
  return port;
}

class Child {
 public:
  // Runs argv[0] (a path, or a name looked up on PATH) with stdout and stderr to `outPath`.
  Child(const std::vector<std::string>& argv, const std::string& outPath) : out_(outPath) {
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    if (running()) {
      kill(pid_, SIGKILL);
      Wait(5);
    }
    unlink(out_.c_str());
  }
  bool running() const { return pid_ > 0 && !exited_; }
  void Signal(int sig) {
    if (running()) kill(pid_, sig);
  }
  // Exit status, or -1 when it has not exited within `seconds` (it keeps running).
  int Wait(double seconds) {
    if (exited_) return status_;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        exited_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
  std::string Output() const {
    std::ifstream in(out_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string out_;
};

inline std::string BinaryDir() {
  const char* b = std::getenv("ASH_BINARY_DIR");
  return b ? b : ".";
}

inline std::string TempPath(const std::string& name) {
  return (std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")) + "/ash-" + std::to_string(getpid()) +
         "-" + name;
}

}  // namespace ash::test
