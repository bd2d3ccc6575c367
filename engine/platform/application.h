#pragma once
// What the game asks of the device besides input: screen size and safe area, internet
// reachability, opening URLs, the clipboard. Headless runs get safe stand-ins (no browser is
// started, the clipboard lives in memory); the window front end installs the real ones.
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/ui.h"

namespace ash {

// How the game is held. A desktop window never turns: the value is only recorded (the game
// plays landscape-left), so code that switches orientation around a share behaves the same
// everywhere and tests can see the switch.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
 public:
  static ScreenOrientation orientation();  // LandscapeLeft until set
  static void SetOrientation(ScreenOrientation o);

  static int width();   // pixels (Canvas::screenSize, kept by the platform)
  static int height();
  // The part of the screen clear of notches and rounded corners, pixels, bottom-left origin.
  // The whole screen on desktop; tests may override it.
  static Rect safeArea();
  static void OverrideSafeArea(std::optional<Rect> area);
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  // Cached result of a background TCP connect to the probe host; never blocks the caller. A
  // stale result (older than the interval) starts a new probe and is returned meanwhile. Before
  // the first probe has finished: NotReachable.
  static NetworkReachability internetReachability();
  // Where and how often to probe: a numeric address or a host name, a port, the connect timeout
  // and the time a result stays fresh (seconds). Default 1.1.1.1:443, 1.5 s, 10 s.
  static void SetReachabilityProbe(const std::string& host, int port, double timeoutSeconds = 1.5,
                                   double intervalSeconds = 10);
  // Fixes the answer (tests, reproducible headless runs); nullopt goes back to probing.
  static void OverrideReachability(std::optional<NetworkReachability> value);
  // Blocks until the probe in flight (if any) finished, at most `seconds`; for tests.
  static bool WaitForReachabilityProbe(double seconds);
  // Whether the device has a network link at all: an interface other than loopback that is up,
  // running and holds an IPv4 or IPv6 address. Asked of the OS at each call (no traffic, does not
  // block); what a phone reports as "not reachable" when it has neither Wi-Fi nor carrier data.
  static bool networkLinkUp();
  // Fixes the answer (tests); nullopt asks the OS again.
  static void OverrideNetworkLink(std::optional<bool> up);

  // Opens an http, https or mailto address in the desktop's handler, or a file:// address of an
  // existing regular file inside persistentDataPath() (what the game wrote itself, such as a
  // screenshot to share). Anything else (other files, other schemes such as javascript:) is
  // refused with a log line, so no data can start a local program.
  static bool OpenURL(const std::string& url);
  static const std::string& lastOpenedURL();  // the last address accepted (tests)
  // The window installs SDL_OpenURL; headless the default only logs.
  static void SetURLOpener(std::function<bool(const std::string&)> opener);

  // The folder the game writes its own files to (preference store, screenshots). Empty until
  // the app sets it.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(const std::string& dir);

  static void SetClipboardText(const std::string& text);
  static std::string GetClipboardText();
  struct ClipboardBackend {
    std::function<void(const std::string&)> set;
    std::function<std::string()> get;
  };
  static void SetClipboardBackend(ClipboardBackend backend);  // empty functions: in memory
};

}  // namespace ash
