#pragma once
// Plays a random clip of a list once on a source, at the game's time scale (the kit's item
// dropper and grab actions use it).
#include <vector>

#include "engine/audio/audio.h"

class SoundUtility {
 public:
  // Nothing happens without a source, with a missing or empty list, or when the picked clip is
  // empty. The pitch is the time scale when `pitchRange` is exactly (1, 1), else a random value
  // between its two ends times the time scale. The clip plays on top of what the source plays.
  static void PlayRandomSound(ash::AudioSource* source, const std::vector<ash::AudioClipPtr>* clips,
                              ash::Vec2 pitchRange);
  static void PlayRandomSound(ash::AudioSource* source, const std::vector<ash::AudioClipPtr>* clips) {
    PlayRandomSound(source, clips, ash::Vec2(1, 1));
  }
};
