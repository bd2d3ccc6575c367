#pragma once
// What the game asks of the device besides input: screen size and safe area, internet
// reachability, opening URLs, the clipboard. Headless runs get safe stand-ins (no browser is
// started, the clipboard lives in memory); the window front end installs the real ones.
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/ui.h"

namespace ash {

class Screen {
 public:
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

  // Opens an http, https or mailto address in the desktop's handler. Other schemes (file:,
  // javascript: ...) are refused with a log line, so no data can start a local program.
  static bool OpenURL(const std::string& url);
  static const std::string& lastOpenedURL();  // the last address accepted (tests)
  // The window installs SDL_OpenURL; headless the default only logs.
  static void SetURLOpener(std::function<bool(const std::string&)> opener);

  static void SetClipboardText(const std::string& text);
  static std::string GetClipboardText();
  struct ClipboardBackend {
    std::function<void(const std::string&)> set;
    std::function<std::string()> get;
  };
  static void SetClipboardBackend(ClipboardBackend backend);  // empty functions: in memory
};

}  // namespace ash
