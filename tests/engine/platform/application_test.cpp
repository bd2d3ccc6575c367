// Device services headless: reachability probes a real TCP endpoint without blocking the caller,
// URLs are filtered by scheme, the clipboard and safe area have stand-ins.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/platform/application.h"

namespace ash {
namespace {

// A listening socket on 127.0.0.1 with an ephemeral port; closing it leaves a refused port.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  Listener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 4);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~Listener() { Close(); }
};

NetworkReachability ProbeNow() {
  Application::internetReachability();  // starts a probe of the new target
  EXPECT_TRUE(Application::WaitForReachabilityProbe(5));
  return Application::internetReachability();
}

TEST(Reachability, FollowsWhetherTheProbeHostAcceptsConnections) {
  Listener l;
  Application::SetReachabilityProbe("127.0.0.1", l.port, 1.0, 0);
  EXPECT_EQ(ProbeNow(), NetworkReachability::ReachableViaLocalAreaNetwork);
  l.Close();
  EXPECT_EQ(ProbeNow(), NetworkReachability::NotReachable);  // interval 0: every read re-probes
  Application::SetReachabilityProbe("name.invalid", 80, 0.5, 0);
  EXPECT_EQ(ProbeNow(), NetworkReachability::NotReachable);

  Application::OverrideReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  Application::OverrideReachability(std::nullopt);
}

TEST(OpenURL, OnlyWebAndMailAddressesReachTheOpener) {
  std::vector<std::string> opened;
  Application::SetURLOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  struct Case {
    const char* url;
    bool accepted;
  } cases[] = {
      {"https://example.org/store?id=1", true}, {"HTTP://example.org", true},   {"mailto:team@example.org", true},
      {"file:///etc/passwd", false},            {"javascript:alert(1)", false}, {"https://", false},
      {"https://a\nb", false},                  {"", false},                    {"market://details?id=x", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(Application::OpenURL(c.url), c.accepted) << c.url;
    EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u) << c.url;
  }
  Application::SetURLOpener(nullptr);
  EXPECT_TRUE(Application::OpenURL("https://example.org/x"));  // headless: logged, not opened
  EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/x");
}

TEST(ScreenAndClipboard, DesktopStandIns) {
  Canvas::screenSize = {1920, 1080};
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
  Screen::OverrideSafeArea(Rect{0, 40, 1920, 1000});
  EXPECT_EQ(Screen::safeArea().height, 1000);
  Screen::OverrideSafeArea(std::nullopt);
  Canvas::screenSize = {1280, 720};
  Application::SetClipboardText("copied");
  EXPECT_EQ(Application::GetClipboardText(), "copied");
}

}  // namespace
}  // namespace ash
