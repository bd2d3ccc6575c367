#pragma once
// The one-instance keeper of the two sound switches (music, effects): stored at once and applied
// to the game's mixer as 0 dB (on) or -80 dB (off).
#include "engine/audio/audio.h"
#include "engine/core/world.h"

class AUDIOCONTROLLER : public ash::Component {
 public:
  static inline ash::Ref<AUDIOCONTROLLER> instance;
  static constexpr float kOnDb = 0.0f;
  static constexpr float kOffDb = -80.0f;

  ash::AudioMixer* audioMaster = nullptr;  // the game's mixer ("sfxVol", "musicVol")
  int sfxBool = 1;
  int musicBool = 1;

  int SfxBool() const { return sfxBool; }
  int MusicBool() const { return musicBool; }
  void SetSfxBool(int value);    // also stores it
  void SetMusicBool(int value);  // also stores it

  void Awake() override;
  void Start() override;
  void ChangeMusicStatus();
  void ChangeSfxStatus();

 private:
  void SetVolume(const char* param, int on);
};

// The game's mixer layout: groups Music and SFX under Master, exposed as "musicVol" and "sfxVol".
void SetupGameMixer(ash::AudioMixer& mixer);
