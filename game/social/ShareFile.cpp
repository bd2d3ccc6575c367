#include "game/social/ShareFile.h"

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "game/social/GameLinks.h"

using ash::Screen;
using ash::ScreenOrientation;

std::string ShareFile::DefaultAppString() { return "Ashgrave " + GameLinks::Get().storePage; }

void ShareFile::Share() { StartCoroutine(TakeScreenShot(), "TakeScreenShot"); }

void ShareFile::OnApplicationPause(bool paused) {
  if (!paused) Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
}

ash::Routine ShareFile::TakeScreenShot() {
  co_await ash::EndOfFrame{};  // the fully drawn screen
  const std::string path = ScreenshotFile::Path();
  // The desktop has no storage permission to ask for: the data folder is the game's own.
  const bool written = ScreenshotFile::Take(world(), captureScreen, myImage) && ScreenshotFile::Write(*myImage, path);
  if (Screen::orientation() != ScreenOrientation::LandscapeLeft) {
    ash::log::info("share: the screen is not landscape-left; the screenshot is kept and nothing is shared");
    co_return;
  }
  Screen::SetOrientation(ScreenOrientation::Portrait);
  co_await ash::EndOfFrame{};
  nativeShare = NativeShare{};
  nativeShare.SetText(appString);
  // Only a picture this share wrote goes out: an older file would show another moment.
  if (written) nativeShare.AddFile(path);
  else ash::log::warn("share: no new screenshot; only the text is shared");
  nativeShare.Share();
  // The desktop's hand-off is not a sheet over the game: it is over as soon as it returns, so the
  // game turns back at once instead of waiting for a resume that may never come.
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
}
