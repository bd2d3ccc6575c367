#pragma once
// Switches a level's background music to the boss clip when the boss arrives.
#include "engine/audio/audio.h"

class BgSoundController : public ash::Component {
 public:
  ash::AudioClipPtr audioClip;               // boss-arrival music
  ash::AudioSource* bgaudiosource = nullptr; // the scene's background music

  void changeBossArrivedSound() {
    if (!bgaudiosource) return;
    bgaudiosource->clip = audioClip;
    bgaudiosource->Play();
  }
};

class AudioManager : public ash::Component {};
