/*
 * Answers the game's questions about screen, network, links and clipboard from process-wide state,
 * so what a setter stores is seen by later callers. Reachability is the one part with its own
 * thread: callers lock ProbeState, read the cached result and at most post a request, while a
 * detached loop does the slow connect unlocked and stores the answer. OpenURL passes an address
 * through the allow checks before the opener sees it. The opener and the clipboard backend are
 * replaceable functions, with in-process behaviour when none is set.
 */
#include "engine/platform/application.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/url.h"

namespace ash {

// --- screen ---

namespace {
std::optional<Rect> g_safeAreaOverride;
ScreenOrientation g_orientation = ScreenOrientation::LandscapeLeft;
}  // namespace

ScreenOrientation Screen::orientation() { return g_orientation; }
void Screen::SetOrientation(ScreenOrientation o) { g_orientation = o; }

int Screen::width() { return int(Canvas::screenSize.x); }
int Screen::height() { return int(Canvas::screenSize.y); }
Rect Screen::safeArea() {
  if (g_safeAreaOverride) return *g_safeAreaOverride;
  return Rect{0, 0, Canvas::screenSize.x, Canvas::screenSize.y};
}
void Screen::OverrideSafeArea(std::optional<Rect> area) { g_safeAreaOverride = area; }

// --- reachability ---

namespace {

using SteadyClock = std::chrono::steady_clock;

// Shared with the probe thread, which holds its own reference: the thread is detached (a DNS
// lookup may take long and must not hold up quitting), so the state must outlive this file's
// statics.
struct ProbeState {
  std::mutex mutex;
  std::condition_variable wake, done;
  std::string host = "1.1.1.1";
  int port = 443;
  double timeout = 1.5, interval = 10;
  // requested is set by a caller and cleared by the thread as it sets running, both under the
  // mutex, so a probe is pending or in flight exactly while one of the two is true.
  bool haveResult = false, reachable = false, running = false, requested = false;
  SteadyClock::time_point resultAt{};
  bool threadStarted = false;
  std::optional<NetworkReachability> overrideValue;
};

std::shared_ptr<ProbeState>& StateShared() {
  // Deliberately never freed: the detached thread may still run while statics are destroyed.
  static auto* s = new std::shared_ptr<ProbeState>(std::make_shared<ProbeState>());
  return *s;
}
ProbeState& State() { return *StateShared(); }

// One non-blocking TCP connect to host:port within timeout seconds.
bool TryConnect(const std::string& host, int port, double timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) return false;
  bool ok = false;
  // Tries the resolved addresses in order until one connects. The timeout counts for each address,
  // so with 1.5 s two silent ones take about 3 s.
  for (addrinfo* ai = list; ai && !ok; ai = ai->ai_next) {
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) continue;
    int rc = connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      // A writable socket only means that the connect has ended; a refused one wakes poll as well,
      // so SO_ERROR must be read to tell success from failure.
      if (poll(&p, 1, int(timeout * 1000)) == 1) {
        int err = 0;
        socklen_t len = sizeof err;
        ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
      }
    }
    close(fd);
  }
  freeaddrinfo(list);
  return ok;
}

void ProbeLoop(std::shared_ptr<ProbeState> s) {
  std::unique_lock lock(s->mutex);
  for (;;) {
    // The predicate also covers a request made before the thread got here: its notify is lost, but
    // requested is already true and the wait returns at once.
    s->wake.wait(lock, [&] { return s->requested; });
    s->requested = false;
    s->running = true;
    // The target is copied because the lock is released for the connect, during which a caller may
    // change it.
    const std::string host = s->host;
    const int port = s->port;
    const double timeout = s->timeout;
    lock.unlock();
    const bool ok = TryConnect(host, port, timeout);
    lock.lock();
    s->reachable = ok;
    s->haveResult = true;
    s->resultAt = SteadyClock::now();
    s->running = false;
    s->done.notify_all();
  }
}

// The caller holds s.mutex. Requests made while one is pending or running fold into it, and the
// thread is started by the first request.
void RequestProbeLocked(ProbeState& s) {
  if (s.running || s.requested) return;
  s.requested = true;
  if (!s.threadStarted) {
    s.threadStarted = true;
    std::thread(ProbeLoop, StateShared()).detach();
  }
  s.wake.notify_one();
}

}  // namespace

NetworkReachability Application::internetReachability() {
  ProbeState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.overrideValue) return *s.overrideValue;
  // With an interval of 10, a result 12 s old posts a new probe, yet this call still answers from
  // the old one.
  const bool stale = !s.haveResult ||
                     std::chrono::duration<double>(SteadyClock::now() - s.resultAt).count() > s.interval;
  if (stale) RequestProbeLocked(s);
  if (!s.haveResult || !s.reachable) return NetworkReachability::NotReachable;
  return NetworkReachability::ReachableViaLocalAreaNetwork;  // desktop: no carrier network
}

void Application::SetReachabilityProbe(const std::string& host, int port, double timeoutSeconds,
                                       double intervalSeconds) {
  ProbeState& s = State();
  std::lock_guard lock(s.mutex);
  s.host = host;
  // Out-of-range values are pulled in, not refused: port 0 becomes 1, a timeout of 60 becomes 30.
  // An interval of 0 makes a result stale as soon as the clock moves on.
  s.port = std::clamp(port, 1, 65535);
  s.timeout = std::clamp(timeoutSeconds, 0.05, 30.0);
  s.interval = std::max(0.0, intervalSeconds);
  s.haveResult = false;  // a new target: the old answer says nothing about it
}

void Application::OverrideReachability(std::optional<NetworkReachability> value) {
  ProbeState& s = State();
  std::lock_guard lock(s.mutex);
  s.overrideValue = value;
}

// Starts no probe itself and returns true at once when none is pending. False means that the time
// ran out; true says nothing about whether the host answered.
bool Application::WaitForReachabilityProbe(double seconds) {
  ProbeState& s = State();
  std::unique_lock lock(s.mutex);
  return s.done.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !s.running && !s.requested; });
}

// --- network link ---

namespace {
std::optional<bool>& LinkOverride() {
  static std::optional<bool> value;
  return value;
}
}  // namespace

bool Application::networkLinkUp() {
  if (LinkOverride()) return *LinkOverride();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return true;  // the OS cannot say: do not stop the player
  bool up = false;
  for (const ifaddrs* a = list; a && !up; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

void Application::OverrideNetworkLink(std::optional<bool> up) { LinkOverride() = up; }

// --- URLs ---

namespace {
std::function<bool(const std::string&)> g_urlOpener;
std::string g_lastUrl;
std::string g_dataPath;

// A file:// address is opened only when it names an existing regular file inside the game's data
// folder, symbolic links resolved (so "..", links and encoded tricks cannot reach out of it).
bool AllowedFileUrl(const std::string& url) {
  namespace fs = std::filesystem;
  if (g_dataPath.empty()) return false;
  const std::optional<std::string> path = PercentDecode(std::string_view(url).substr(7));
  if (!path || path->empty() || (*path)[0] != '/' || path->find('\0') != std::string::npos) return false;
  std::error_code ec;
  const fs::path file = fs::canonical(*path, ec);
  if (ec || !fs::is_regular_file(file, ec)) return false;
  const fs::path root = fs::canonical(g_dataPath, ec);
  if (ec) return false;
  // Compared component by component, not as text: with root /data/game, /data/game2/a.png differs
  // at game2 and is refused, while /data/game/a.png uses up the root and has a.png left over.
  const auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return r == root.end() && f != file.end();
}

bool AllowedUrl(const std::string& url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;  // control characters never belong in an address
  auto starts = [&](const char* p) {
    const size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (starts("file://")) return AllowedFileUrl(url);
  return starts("http://") || starts("https://") || starts("mailto:");
}
}  // namespace

bool Application::OpenURL(const std::string& url) {
  if (!AllowedUrl(url)) {
    log::warn("OpenURL: '{}' is not an http, https or mailto address nor a file of the game's data folder; not opened",
              url);
    return false;
  }
  // Recorded before the opener runs, so it holds an accepted address even when opening fails.
  g_lastUrl = url;
  if (!g_urlOpener) {
    log::info("OpenURL: {} (no window: not opened)", url);
    return true;
  }
  const bool ok = g_urlOpener(url);
  if (!ok) log::warn("OpenURL: the desktop could not open '{}'", url);
  return ok;
}
const std::string& Application::lastOpenedURL() { return g_lastUrl; }
void Application::SetURLOpener(std::function<bool(const std::string&)> opener) { g_urlOpener = std::move(opener); }

const std::string& Application::persistentDataPath() { return g_dataPath; }
void Application::SetPersistentDataPath(const std::string& dir) { g_dataPath = dir; }

// --- clipboard ---

namespace {
Application::ClipboardBackend g_clipboard;
std::string g_clipboardText;
}  // namespace

void Application::SetClipboardText(const std::string& text) {
  if (g_clipboard.set) g_clipboard.set(text);
  else g_clipboardText = text;
}
std::string Application::GetClipboardText() { return g_clipboard.get ? g_clipboard.get() : g_clipboardText; }
void Application::SetClipboardBackend(ClipboardBackend backend) { g_clipboard = std::move(backend); }

}  // namespace ash
