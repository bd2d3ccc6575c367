/*
 * Update counts the store's kept writes and decides whether the notice shows; OnGUI only draws it.
 */
#include "game/flow/SaveNotice.h"

#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"

void SaveNotice::Update() {
  const ash::PrefsStore* store = ash::PlayerPrefs::bound();
  const size_t kept = store ? store->keptWrites() : 0;
  // Unscaled time keeps running when the game's time scale is 0, so a pause doesn't prolong the
  // notice.
  const float now = time().unscaledTime;
  if (kept > 0 && !told_) {
    told_ = showing_ = true;
    until_ = now + kShowSeconds;
    world().trace.Emit("save_deferred", {{"writes", kept}});
  }
  if (showing_ && (kept == 0 || now >= until_)) showing_ = false;
}

void SaveNotice::OnGUI() {
  if (!showing_) return;
  const float w = ash::Canvas::screenSize.x, h = ash::Canvas::screenSize.y;
  ash::GuiStyle style;
  style.alignment = ash::TextAnchor::MiddleCenter;
  // Text height is half the strip: at 1080 pixels, size 38 in about 77.
  style.fontSize = int(h / 28);
  style.textColor = ash::Color{1, 0.85f, 0.3f, 1};
  ash::Gui::Label(ash::Rect{0, 0, w, h / 14}, kText, style);
}
