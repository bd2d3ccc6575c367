/*
 * Runs two button-started shares as coroutines that fill lastShare and hand it over. The text
 * share needs one step; the screenshot share captures in TakeSnapShot, then passes the outcome to
 * SaveAndShare, which runs at a later end of frame.
 */
#include "game/social/GeneralSharing.h"

#include "engine/core/log.h"
#include "game/social/GameLinks.h"

void GeneralSharing::OnShareSimpleText() { StartCoroutine(ShareAndroidText(), "ShareAndroidText"); }

void GeneralSharing::OnShareTextWithImage() { StartCoroutine(TakeSnapShot(), "TakeSnapShot"); }

ash::Routine GeneralSharing::ShareAndroidText() {
  co_await ash::EndOfFrame{};
  const std::string& link = GameLinks::Get().otherAppLink;
  // Starting from a fresh request matters because AddFile appends: a picture from an earlier
  // screenshot share would otherwise go out again.
  lastShare = NativeShare{};
  lastShare.SetMimeType("text/plain").SetText(link).SetUrl(link).SetTitle(kChooserTitle);
  lastShare.Share();
}

ash::Routine GeneralSharing::TakeSnapShot() {
  co_await ash::EndOfFrame{};
  const bool captured = ScreenshotFile::Take(world(), captureScreen, MyImage);
  if (captured) ScreenshotFile::Write(*MyImage, ScreenshotFile::Path());
  StartCoroutine(SaveAndShare(captured), "SaveAndShare");
}

ash::Routine GeneralSharing::SaveAndShare(bool captured) {
  co_await ash::EndOfFrame{};
  const std::string path = ScreenshotFile::Path();
  // Testing `captured` first keeps an image left from an earlier share from being written as this
  // one. This result decides whether a file is attached.
  const bool written = captured && MyImage && ScreenshotFile::Write(*MyImage, path);
  const GameLinks& links = GameLinks::Get();
  // With an empty promotional text the link stands alone, without a leading space.
  const std::string text = links.otherAppText.empty() ? links.otherAppLink : links.otherAppText + " " + links.otherAppLink;
  lastShare = NativeShare{};
  lastShare.SetMimeType("image/*").SetSubject(kMediaSubject).SetTitle(kChooserTitle).SetText(text);
  // Without this share's picture the request goes out as text only (an older file would show
  // another moment).
  if (written) lastShare.AddFile(path);
  else ash::log::warn("share: no screenshot was written; the text is shared without a picture");
  lastShare.Share();
}
