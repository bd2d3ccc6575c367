#pragma once
// A user-space UDP relay on loopback that loses and delays datagrams, seeded: clients send to the
// relay's port; each client gets its own upstream socket to the target. Every datagram, in either
// direction, is dropped with probability `loss` or held for a delay drawn uniformly from
// [delay - jitter, delay + jitter] (so datagrams also overtake each other). Runs on its own thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

namespace ash::test {

class UdpRelay {
 public:
  UdpRelay(uint16_t targetPort, double loss, double delaySeconds, double jitterSeconds, uint32_t seed)
      : loss_(loss), delay_(delaySeconds), jitter_(jitterSeconds), rng_(seed) {
    front_ = Bind(0);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(front_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    target_ = Loopback(targetPort);
    thread_ = std::thread([this] { Run(); });
  }
  ~UdpRelay() {
    stop_ = true;
    thread_.join();
    close(front_);
    for (auto& [key, s] : upstream_) close(s.fd);
  }
  uint16_t port() const { return port_; }
  uint64_t dropped() const { return dropped_; }
  uint64_t forwarded() const { return forwarded_; }

 private:
  struct Pending {
    double at;
    int fd;
    sockaddr_in to;
    std::vector<uint8_t> data;
    bool operator>(const Pending& o) const { return at > o.at; }
  };
  struct Upstream {
    int fd;
    sockaddr_in client;
  };

  static sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  static int Bind(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a = Loopback(port);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
  }
  double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void Schedule(int fd, const sockaddr_in& to, const uint8_t* data, size_t n) {
    std::uniform_real_distribution<double> u(0, 1);
    if (u(rng_) < loss_) {
      ++dropped_;
      return;
    }
    const double d = delay_ + (u(rng_) * 2 - 1) * jitter_;
    queue_.push({Now() + d, fd, to, std::vector<uint8_t>(data, data + n)});
  }
  void Run() {
    uint8_t buf[65536];
    while (!stop_) {
      std::vector<pollfd> fds{{front_, POLLIN, 0}};
      for (auto& [key, s] : upstream_) fds.push_back({s.fd, POLLIN, 0});
      poll(fds.data(), fds.size(), 1);
      // From clients: to the target through that client's upstream socket.
      for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(front_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) break;
        const uint64_t key = (uint64_t{from.sin_addr.s_addr} << 16) | from.sin_port;
        auto it = upstream_.find(key);
        if (it == upstream_.end()) it = upstream_.emplace(key, Upstream{Bind(0), from}).first;
        Schedule(it->second.fd, target_, buf, static_cast<size_t>(n));
      }
      // From the target: back to the client through the front socket.
      for (auto& [key, s] : upstream_)
        for (;;) {
          const ssize_t n = recv(s.fd, buf, sizeof buf, 0);
          if (n <= 0) break;
          Schedule(front_, s.client, buf, static_cast<size_t>(n));
        }
      const double now = Now();
      while (!queue_.empty() && queue_.top().at <= now) {
        const Pending& p = queue_.top();
        sendto(p.fd, p.data.data(), p.data.size(), 0, reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
        ++forwarded_;
        queue_.pop();
      }
    }
  }

  double loss_, delay_, jitter_;
  std::mt19937 rng_;
  int front_ = -1;
  uint16_t port_ = 0;
  sockaddr_in target_{};
  std::map<uint64_t, Upstream> upstream_;
  std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> dropped_{0}, forwarded_{0};
  std::thread thread_;
};

}  // namespace ash::test
