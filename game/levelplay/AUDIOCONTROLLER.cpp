/*
 * Keeps the music and effects switches in step between the public ints, the stored preferences and
 * the mixer. The setters update only the first two, so each caller follows with its own mixer
 * write. Awake claims the single instance and finds a mixer if none was assigned, then Start loads
 * both settings, taking 1 (on) when nothing is stored.
 */
#include "game/levelplay/AUDIOCONTROLLER.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/state/Utility.h"

using namespace ash;

void SetupGameMixer(AudioMixer& mixer) {
  mixer.AddGroup("Music");
  mixer.AddGroup("SFX");
  // These names must match the strings passed to SetFloat in the methods below.
  mixer.ExposeParameter("musicVol", "Music");
  mixer.ExposeParameter("sfxVol", "SFX");
}

void AUDIOCONTROLLER::SetSfxBool(int value) {
  sfxBool = value;
  PlayerPrefs::SetIntLater(Utility::Sound, value);  // a setting: may wait for the next safe point
}
void AUDIOCONTROLLER::SetMusicBool(int value) {
  musicBool = value;
  PlayerPrefs::SetIntLater(Utility::Music, value);
}

void AUDIOCONTROLLER::Awake() {
  if (!ClaimSingleInstance(*this, instance)) return;
  if (!audioMaster) audioMaster = &AudioSystem::Of(world()).mixer;
}

void AUDIOCONTROLLER::SetVolume(const char* param, int on) {
  // Exactly 1 gives 0 dB and any other value gives -80 dB.
  if (audioMaster) audioMaster->SetFloat(param, on == 1 ? kOnDb : kOffDb);
}

void AUDIOCONTROLLER::Start() {
  SetSfxBool(PlayerPrefs::GetInt(Utility::Sound, 1));
  SetMusicBool(PlayerPrefs::GetInt(Utility::Music, 1));
  SetVolume("sfxVol", sfxBool);
  log::debug("Sound");
  SetVolume("musicVol", musicBool);
  log::debug("music");
}

void AUDIOCONTROLLER::ChangeMusicStatus() {
  if (musicBool != 0) {
    SetMusicBool(0);
    if (audioMaster) audioMaster->SetFloat("musicVol", kOffDb);
  } else {
    SetMusicBool(1);
    if (audioMaster) audioMaster->SetFloat("musicVol", kOnDb);
  }
}

void AUDIOCONTROLLER::ChangeSfxStatus() {
  if (sfxBool != 0) {
    SetSfxBool(0);
    if (audioMaster) audioMaster->SetFloat("sfxVol", kOffDb);
  } else {
    SetSfxBool(1);
    if (audioMaster) audioMaster->SetFloat("sfxVol", kOnDb);
  }
}
