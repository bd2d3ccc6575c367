/*
 * Turns a captured frame into a PNG on disk in three steps that a caller chains: Path finds the
 * target, Take fills a new texture and Write saves it. Failure travels in the return values, and
 * Write refuses the empty path that Path gives without a data folder, so a caller can join the
 * steps with && and test once.
 */
#include "game/social/ScreenshotFile.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"

namespace fs = std::filesystem;

ScreenshotFile::Capture ScreenshotFile::ScreenCapture() { return &ash::ScreenCapture::ReadScreen; }

std::string ScreenshotFile::Path() {
  std::string dir = ash::Application::persistentDataPath();
  if (dir.empty()) {
    // The store lives in the data folder; a store in memory (tests, tools) names no folder.
    const ash::PrefsStore* store = ash::PlayerPrefs::bound();
    const fs::path storePath = store ? fs::path(store->path()) : fs::path();
    if (store && storePath.has_parent_path()) {
      dir = storePath.parent_path().string();
      ash::Application::SetPersistentDataPath(dir);  // so the file may be opened for the share
    }
  }
  if (dir.empty()) {
    ash::log::error("screenshot: the game has no data folder; no picture is written");
    return {};
  }
  return (fs::path(dir) / "MyImage.png").string();
}

bool ScreenshotFile::Take(ash::World& world, const Capture& capture, ash::TexturePtr& into) {
  auto image = std::make_shared<ash::Texture2D>();
  image->name = "MyImage";
  // Calling an empty std::function would throw, so `capture` is tested first. A capture that
  // reports success with a zero-sized picture counts as no screen.
  if (!capture || !capture(world, *image) || image->width <= 0 || image->height <= 0) {
    ash::log::info("screenshot: there is no screen to capture (headless); nothing is written");
    return false;
  }
  into = std::move(image);
  return true;
}

bool ScreenshotFile::Write(const ash::Texture2D& image, const std::string& path) {
  if (path.empty()) return false;
  const std::string partial = path + ".part";
  if (!ash::WritePNG(partial, image, 3)) return false;
  std::error_code ec;
  fs::rename(partial, path, ec);
  if (ec) {
    ash::log::error("screenshot: cannot replace '{}': {}", path, ec.message());
    // The message is already logged, so `ec` can be reused; passing it keeps a failed cleanup from
    // throwing.
    fs::remove(partial, ec);
    return false;
  }
  return true;
}
