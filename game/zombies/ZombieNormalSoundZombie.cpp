/*
 * Plays a zombie's sounds on a voice source and a body source; the registered names let animation
 * events and messages start them.
 */
#include "game/zombies/ZombieNormalSoundZombie.h"

void ZombieNormalSoundZombie::Awake() {
  RegisterMessage("AttackGrowl", &ZombieNormalSoundZombie::AttackGrowl);
  RegisterMessage("HitSound", &ZombieNormalSoundZombie::HitSound);
  RegisterMessage("WalkSound", &ZombieNormalSoundZombie::WalkSound);
  RegisterMessage("CrawlSound", &ZombieNormalSoundZombie::CrawlSound);
  RegisterMessage("Jumpsound", &ZombieNormalSoundZombie::Jumpsound);
  RegisterMessage("ZombieGrowl", &ZombieNormalSoundZombie::ZombieGrowl);
}

// A missing source is skipped silently. Loop and clip are set before Play so that it starts with
// the new values.
void ZombieNormalSoundZombie::PlayOn(const ash::Ref<ash::AudioSource>& source, const ash::AudioClipPtr& clip,
                                     bool loop) {
  ash::AudioSource* s = source.get();
  if (!s) return;
  s->loop = loop;
  s->clip = clip;
  s->Play();
}

// The growl is the only looping sound. A scream or attack growl replaces it on the voice source,
// and it does not resume until ZombieGrowl is called again.
void ZombieNormalSoundZombie::ZombieGrowl() { PlayOn(zombiesound, zombieGrowlSound, true); }
void ZombieNormalSoundZombie::ZombieHitReactionSound() { PlayOn(zombiesound, zombiehitReactionSound, false); }
void ZombieNormalSoundZombie::AttackGrowl() { PlayOn(zombiesound, growlAtAttack, false); }
void ZombieNormalSoundZombie::HitSound() { PlayOn(zombieSoundFx, attackAudio, false); }
void ZombieNormalSoundZombie::WalkSound() { PlayOn(zombieSoundFx, zombieWalkSound, false); }
void ZombieNormalSoundZombie::Jumpsound() { PlayOn(zombieSoundFx, zombieJumpSound, false); }
void ZombieNormalSoundZombie::CrawlSound() { PlayOn(zombieSoundFx, zombieCrawlSound, false); }
