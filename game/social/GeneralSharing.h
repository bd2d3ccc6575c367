#pragma once
// Two older shares with fixed promotional texts: a plain-text share of another of the studio's
// games, and a screenshot share. Bound to buttons through OnShareSimpleText and
// OnShareTextWithImage.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/texture.h"
#include "game/social/NativeShare.h"
#include "game/social/ScreenshotFile.h"

class GeneralSharing : public ash::Component {
 public:
  ash::TexturePtr MyImage;  // the last screenshot; empty until the first screenshot share
  ScreenshotFile::Capture captureScreen = ScreenshotFile::ScreenCapture();
  NativeShare lastShare;    // the last request handed out

  static constexpr const char* kChooserTitle = "Share With";
  static constexpr const char* kMediaSubject = "Media Sharing ";  // trailing space as shipped

  // Text only: GameLinks::otherAppLink, never a file.
  void OnShareSimpleText();
  // The screen at the end of this frame, with GameLinks::otherAppText and the link.
  void OnShareTextWithImage();

 private:
  ash::Routine ShareAndroidText();
  ash::Routine TakeSnapShot();
  ash::Routine SaveAndShare(bool captured);
};
