#pragma once
// Sounds of an ordinary zombie on two channels: the voice (growl, scream) and the body
// (footstep, blow, jump, crawl). A new sound cuts the previous one on its own channel only.
// AttackGrowl, HitSound, WalkSound and CrawlSound are animation events.
#include "engine/audio/audio.h"
#include "engine/core/world.h"

class ZombieNormalSoundZombie : public ash::Component {
 public:
  ash::Ref<ash::AudioSource> zombiesound;    // voice channel
  ash::Ref<ash::AudioSource> zombieSoundFx;  // body channel
  ash::AudioClipPtr zombieGrowlSound, zombiehitReactionSound, growlAtAttack, attackAudio, zombieWalkSound,
      zombieJumpSound, zombieCrawlSound;

  void Awake() override;

  void ZombieGrowl();
  void ZombieHitReactionSound();
  void AttackGrowl();
  void HitSound();
  void WalkSound();
  void Jumpsound();
  void CrawlSound();

 private:
  static void PlayOn(const ash::Ref<ash::AudioSource>& source, const ash::AudioClipPtr& clip, bool loop);
};
