// The settings page: music and sound through the audio keeper, the look sensitivity and the
// graphics quality, all stored at once and shown again from the store.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/menu/MenuSettings.h"
#include "game/state/Utility.h"
#include "tests/game/sim_world.h"

using ash::PlayerPrefs;

namespace {

// Fixture for the settings page. A test may put values in the store first, then calls Build, works
// the widgets and compares the store, the mixer and the device level with what the page shows.
struct Settings : ::testing::Test {
  ash::test::SimWorld sim;
  AUDIOCONTROLLER* audio = nullptr;
  MenuSettings* page = nullptr;
  ash::Toggle *music = nullptr, *sound = nullptr;
  ash::Slider* slider = nullptr;
  ash::Button *low = nullptr, *high = nullptr;

  // The instance is static and outlives the fixture's world, so it is cleared here to keep the
  // next test from finding this one's audio keeper.
  void TearDown() override { AUDIOCONTROLLER::instance.reset(); }

  // The order matters: the mixer is set up before the keeper that drives it, and the keeper exists
  // before the page that switches through it. Calling it again after a relaunch points every
  // member at the new objects.
  void Build() {
    ash::World& w = sim.w();
    SetupGameMixer(ash::AudioSystem::Of(w).mixer);
    audio = w.CreateObject("AUDIOCONTROLLER").AddComponent<AUDIOCONTROLLER>();
    // The page must not wake before its widget references are filled in, hence the batch.
    w.BeginBatch();
    ash::GameObject& o = w.CreateObject("SettingsPage");
    page = o.AddComponent<MenuSettings>();
    auto widget = [&](const char* name) -> ash::GameObject& { return w.CreateObject(name, &o.transform()); };
    music = widget("Music").AddComponent<ash::Toggle>();
    sound = widget("Sound").AddComponent<ash::Toggle>();
    slider = widget("Sensitivity").AddComponent<ash::Slider>();
    low = widget("Low").AddComponent<ash::Button>();
    high = widget("High").AddComponent<ash::Button>();
    page->musicToggle = music->self<ash::Toggle>();
    page->soundToggle = sound->self<ash::Toggle>();
    page->sensitivitySlider = slider->self<ash::Slider>();
    page->lowQualityButton = low->self<ash::Button>();
    page->highQualityButton = high->self<ash::Button>();
    page->qualityText = widget("Quality").AddComponent<ash::Text>()->self<ash::Text>();
    w.EndBatch();
    w.Frame();  // the audio keeper applies the stored switches when it first runs
    page->gameObject().SetActive(false);
    page->gameObject().SetActive(true);  // shown with the page: reads the store again
  }
  float MixerDb(const char* param) {
    // Starts at 1, so that is what comes back if the mixer does not write a value for the name.
    float db = 1;
    ash::AudioSystem::Of(sim.w()).mixer.GetFloat(param, db);
    return db;
  }
};

TEST_F(Settings, SwitchesGoThroughTheAudioKeeperAndAreStored) {
  PlayerPrefs::SetInt(Utility::Sound, 0);
  Build();
  EXPECT_TRUE(music->isOn());
  EXPECT_FALSE(sound->isOn()) << "shows the stored switch";

  music->SetIsOn(false);
  // The fallback is the opposite of the expected value, so a key that was never written fails the
  // check instead of passing by default.
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Music, 1), 0);
  EXPECT_EQ(audio->MusicBool(), 0);
  EXPECT_FLOAT_EQ(MixerDb("musicVol"), AUDIOCONTROLLER::kOffDb);
  sound->SetIsOn(true);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Sound, 0), 1);
  EXPECT_FLOAT_EQ(MixerDb("sfxVol"), AUDIOCONTROLLER::kOnDb);
  // Showing the page again changes nothing.
  page->gameObject().SetActive(false);
  page->gameObject().SetActive(true);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Music, 1), 0);
  EXPECT_FALSE(music->isOn());
}

// A fresh page shows 0.1 without writing it. Values beyond the range are stored as the nearest
// limit: 5 becomes kMaxSensitivity and 0 becomes kMinSensitivity.
TEST_F(Settings, SensitivityUsesThePauseMenuRangeAndKey) {
  Build();
  EXPECT_FLOAT_EQ(slider->value(), 0.1f) << "the default of a fresh install";
  EXPECT_FALSE(PlayerPrefs::HasKey(Utility::SENSITIVITY)) << "showing it stores nothing";
  slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Utility::SENSITIVITY, 0), 0.5f);
  slider->SetValue(5.0f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Utility::SENSITIVITY, 0), MenuSettings::kMaxSensitivity);
  slider->SetValue(0.0f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Utility::SENSITIVITY, 0), MenuSettings::kMinSensitivity);
}

TEST_F(Settings, QualityIsStoredAndAppliedOverTheStartUpChoice) {
  // The quality level is held outside the world, so it is set to a known value before the page can
  // touch it.
  ash::Device::SetQualityLevel(MenuSettings::kHighQuality);
  Build();
  EXPECT_EQ(ash::Device::qualityLevel(), MenuSettings::kHighQuality) << "nothing stored: the start-up choice stays";
  low->Click();
  // With -1 as the fallback, a missing key cannot be mistaken for a stored level.
  EXPECT_EQ(PlayerPrefs::GetInt(MenuSettings::kQualityKey, -1), MenuSettings::kLowQuality);
  EXPECT_EQ(ash::Device::qualityLevel(), MenuSettings::kLowQuality);
  EXPECT_EQ(page->qualityText->text, "LOW");

  ash::Device::SetQualityLevel(MenuSettings::kHighQuality);  // as the game's start-up does
  sim.Relaunch();
  // The device is back at high while the store still says low, so only the page applying the
  // stored choice can give the low level checked next.
  Build();
  EXPECT_EQ(ash::Device::qualityLevel(), MenuSettings::kLowQuality);
  high->Click();
  EXPECT_EQ(ash::Device::qualityLevel(), MenuSettings::kHighQuality);
}

}  // namespace
