#pragma once
// The game's own share: a screenshot of the current screen with a text that names the game and
// links to its store page. Bound to share buttons through Share().
#include <string>

#include "engine/core/world.h"
#include "engine/ui/texture.h"
#include "game/social/NativeShare.h"
#include "game/social/ScreenshotFile.h"

class ShareFile : public ash::Component {
 public:
  std::string appString = DefaultAppString();  // the share text
  ash::TexturePtr myImage;                      // the last screenshot
  NativeShare nativeShare;                      // the last share request
  ScreenshotFile::Capture captureScreen = ScreenshotFile::ScreenCapture();

  // "Ashgrave " + the store page of GameLinks.
  static std::string DefaultAppString();

  // Starts TakeScreenShot: at the end of this frame the screen is captured and written to
  // ScreenshotFile::Path(); in landscape-left the game turns to portrait for the share and the
  // text plus the file are shared. In any other orientation the file is written and nothing is
  // shared.
  void Share();

  // Coming back from the share (or any pause) turns the game to landscape-left.
  void OnApplicationPause(bool paused) override;

 private:
  ash::Routine TakeScreenShot();
};
