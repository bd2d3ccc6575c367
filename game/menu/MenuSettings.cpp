/*
 * Keeps the settings widgets, the stored preferences and the running game in step. Awake connects
 * each widget to its setter, and OnEnable calls Refresh to load the current values back into the
 * widgets. Both directions share refreshing_: while Refresh fills the toggles and the slider,
 * their handlers do nothing, so showing the page does not write settings back.
 */
#include "game/menu/MenuSettings.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/state/Utility.h"

using namespace ash;

namespace {
std::string TwoDecimals(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
}  // namespace

void MenuSettings::Awake() {
  if (Toggle* t = musicToggle.get()) t->onValueChanged.Add(this, [this](bool on) { if (!refreshing_) SetMusic(on); });
  if (Toggle* t = soundToggle.get()) t->onValueChanged.Add(this, [this](bool on) { if (!refreshing_) SetSound(on); });
  if (Slider* s = sensitivitySlider.get()) {
    // The range is set before the handler is added, so adjusting the slider to it cannot store a
    // value.
    s->minValue = kMinSensitivity;
    s->maxValue = kMaxSensitivity;
    s->onValueChanged.Add(this, [this](float v) { if (!refreshing_) SetSensitivity(v); });
  }
  if (Button* b = lowQualityButton.get()) b->onClick.Add(this, [this] { SetQuality(kLowQuality); });
  if (Button* b = highQualityButton.get()) b->onClick.Add(this, [this] { SetQuality(kHighQuality); });
  // Without a stored key the current level stays untouched; a stored 7 would be applied as 5.
  if (PlayerPrefs::HasKey(kQualityKey)) {
    const int stored = PlayerPrefs::GetInt(kQualityKey, kHighQuality);
    Device::SetQualityLevel(std::clamp(stored, kLowQuality, kHighQuality), true);
  }
}

void MenuSettings::OnEnable() { Refresh(); }

void MenuSettings::Refresh() {
  refreshing_ = true;
  const AUDIOCONTROLLER* audio = AUDIOCONTROLLER::instance.get();
  // The audio controller's state comes first; the preferences, with on as the default, serve only
  // when there is no controller.
  const int music = audio ? audio->MusicBool() : PlayerPrefs::GetInt(Utility::Music, 1);
  const int sound = audio ? audio->SfxBool() : PlayerPrefs::GetInt(Utility::Sound, 1);
  if (Toggle* t = musicToggle.get()) t->SetIsOn(music == 1);
  if (Toggle* t = soundToggle.get()) t->SetIsOn(sound == 1);
  const float sensitivity = PlayerPrefs::GetFloat(Utility::SENSITIVITY, kDefaultSensitivity);
  if (Slider* s = sensitivitySlider.get()) s->SetValue(sensitivity);
  if (Text* t = sensitivityText.get()) t->text = TwoDecimals(sensitivity);
  if (Text* t = qualityText.get()) t->text = Device::qualityLevel() >= kHighQuality ? "HIGH" : "LOW";
  refreshing_ = false;
}

void MenuSettings::SetMusic(bool on) {
  if (AUDIOCONTROLLER* audio = AUDIOCONTROLLER::instance.get()) {
    // ChangeMusicStatus takes no target state, so it is called only when the current state
    // differs. Asking for on while MusicBool is already 1 does nothing.
    if ((audio->MusicBool() == 1) != on) audio->ChangeMusicStatus();
  } else {
    log::warn("MenuSettings: no audio controller; music switch stored only");
    PlayerPrefs::SetInt(Utility::Music, on ? 1 : 0);
  }
}

void MenuSettings::SetSound(bool on) {
  if (AUDIOCONTROLLER* audio = AUDIOCONTROLLER::instance.get()) {
    // Same rule as for music: call only on a real difference.
    if ((audio->SfxBool() == 1) != on) audio->ChangeSfxStatus();
  } else {
    log::warn("MenuSettings: no audio controller; sound switch stored only");
    PlayerPrefs::SetInt(Utility::Sound, on ? 1 : 0);
  }
}

void MenuSettings::SetSensitivity(float v) {
  // A value of 1.5 is stored as 1 and shown as "1.00", so the text matches what was stored.
  const float clamped = std::clamp(v, kMinSensitivity, kMaxSensitivity);
  PlayerPrefs::SetFloatLater(Utility::SENSITIVITY, clamped);  // a setting: a dragged slider writes many times
  if (Text* t = sensitivityText.get()) t->text = TwoDecimals(clamped);
}

void MenuSettings::SetQuality(int level) {
  // Levels between the two buttons' values are kept: 3 is stored and applied as 3, but labelled
  // "LOW".
  const int clamped = std::clamp(level, kLowQuality, kHighQuality);
  PlayerPrefs::SetInt(kQualityKey, clamped);
  Device::SetQualityLevel(clamped, true);
  if (Text* t = qualityText.get()) t->text = clamped >= kHighQuality ? "HIGH" : "LOW";
}
