/*
 * Picks a clip and sets the source's pitch before playing, drawing both random values from the
 * world that owns the source.
 */
#include "game/weapons/SoundUtility.h"

void SoundUtility::PlayRandomSound(ash::AudioSource* source, const std::vector<ash::AudioClipPtr>* clips,
                                   ash::Vec2 pitchRange) {
  if (!source || !clips || clips->empty()) return;
  ash::World& world = source->world();
  const ash::AudioClipPtr& clip = (*clips)[size_t(world.random.Range(0, int(clips->size())))];
  if (!clip) return;
  const float timeScale = world.time.timeScale;
  // With a range of (0.8, 1.2) and a time scale of 0.5, the pitch lies between 0.4 and 0.6.
  source->pitch = pitchRange == ash::Vec2(1, 1) ? timeScale : world.random.Range(pitchRange.x, pitchRange.y) * timeScale;
  source->PlayOneShot(clip);
}
