// Device services headless: reachability probes a real TCP endpoint without blocking the caller,
// URLs are filtered by scheme, the clipboard and safe area have stand-ins.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/application.h"
#include "engine/platform/url.h"

namespace ash {
namespace {

// A listening socket on 127.0.0.1 with an ephemeral port; closing it leaves a refused port.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  Listener() {
    // The zeroed address leaves sin_port at 0, which asks the kernel for a free port, so runs side
    // by side do not fight over a fixed number; getsockname below reads back which one was given.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Nothing calls accept: the kernel completes the handshake for connections waiting in the
    // backlog, which is enough for a connect to succeed.
    listen(fd, 4);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  // Setting fd to -1 makes a second call do nothing, so the destructor after an explicit Close
  // cannot close a descriptor number that has been handed out again.
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~Listener() { Close(); }
};

// The first read may still give the earlier answer, so its value is dropped; the second, after the
// wait, gives the finished probe's result.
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
  // The .invalid top-level domain is reserved and never resolves, so this covers a failed name
  // lookup, where the closed port above covered a refused connection.
  Application::SetReachabilityProbe("name.invalid", 80, 0.5, 0);
  EXPECT_EQ(ProbeNow(), NetworkReachability::NotReachable);

  // Carrier data is an answer neither probe above gave, so the read can only come from the
  // override.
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
    // Emptied for each case, so the size counts this URL alone: a refused one must not reach the
    // opener at all, not merely return false.
    opened.clear();
    EXPECT_EQ(Application::OpenURL(c.url), c.accepted) << c.url;
    EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u) << c.url;
  }
  // The opener holds a reference to the local vector, so it has to be taken out before the test
  // returns.
  Application::SetURLOpener(nullptr);
  EXPECT_TRUE(Application::OpenURL("https://example.org/x"));  // headless: logged, not opened
  EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/x");
}

TEST(OpenURL, FileAddressesOnlyForFilesOfTheDataFolder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(testing::TempDir()) / "ash-open-file";
  fs::remove_all(root);
  const fs::path data = root / "data dir";
  fs::create_directories(data / "my pics");
  auto touch = [](const fs::path& p) { std::ofstream(p) << "x"; };
  touch(data / "MyImage.png");
  touch(data / "my pics" / "a b&c.png");
  touch(root / "outside.txt");
  // The link's own path lies inside the data folder and only its target is outside, so comparing
  // path text alone would let it through.
  fs::create_symlink(root / "outside.txt", data / "link.png");

  std::vector<std::string> opened;
  Application::SetURLOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_FALSE(Application::OpenURL(FileURL((data / "MyImage.png").string())));  // no data folder set yet
  Application::SetPersistentDataPath(data.string());
  // Built by hand because FileURL resolves dot segments itself (/tmp/x y/../z.png becomes
  // /tmp/z.png), so a climbing path put through it would lose the .. under test. The slash is
  // exempt from escaping; the space in the folder name becomes %20.
  const std::string base = "file://" + PercentEncode(data.string(), "/");
  struct Case {
    std::string url;
    bool accepted;
  } cases[] = {
      {FileURL((data / "MyImage.png").string()), true},
      {FileURL((data / "my pics" / "a b&c.png").string()), true},
      {base + "/../outside.txt", false},
      {base + "/%2E%2E/outside.txt", false},
      {FileURL((data / "link.png").string()), false},  // a link out of the folder
      {FileURL((data / "my pics").string()), false},   // not a file
      {FileURL((data / "missing.png").string()), false},
      {base + "/MyImage%zz.png", false},
      {"file://relative/MyImage.png", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(Application::OpenURL(c.url), c.accepted) << c.url;
    EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u) << c.url;
  }
  Application::SetURLOpener(nullptr);
  Application::SetPersistentDataPath("");
  fs::remove_all(root);
}

TEST(PercentEncode, EscapesEveryByteThatIsNotUnreserved) {
  EXPECT_EQ(PercentEncode("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(PercentEncode("a&b=c?d e\nf\r+/%"), "a%26b%3Dc%3Fd%20e%0Af%0D%2B%2F%25");
  EXPECT_EQ(PercentEncode("\xC3\xA9"), "%C3%A9");  // UTF-8 letters byte by byte
  EXPECT_EQ(PercentEncode("/a b/c", "/"), "/a%20b/c");
  EXPECT_EQ(PercentDecode("a%26b%3d%C3%A9"), std::optional<std::string>("a&b=\xC3\xA9"));
  // A cut-off or non-hex escape fails the whole decode; no partly decoded text comes back.
  EXPECT_EQ(PercentDecode("50%"), std::nullopt);
  EXPECT_EQ(PercentDecode("%g0"), std::nullopt);
  EXPECT_EQ(FileURL("/tmp/x y/../z.png"), "file:///tmp/z.png");
}

TEST(ScreenAndClipboard, DesktopStandIns) {
  Canvas::screenSize = {1920, 1080};
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
  Screen::OverrideSafeArea(Rect{0, 40, 1920, 1000});
  EXPECT_EQ(Screen::safeArea().height, 1000);
  Screen::OverrideSafeArea(std::nullopt);
  Canvas::screenSize = {1280, 720};
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);  // recorded only: the window never turns
  Screen::SetOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  Application::SetClipboardText("copied");
  EXPECT_EQ(Application::GetClipboardText(), "copied");
}

}  // namespace
}  // namespace ash
