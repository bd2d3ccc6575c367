/*
 * Maps animation messages to clips on two sources, with PlayOn doing the work for all of them.
 * Sounds on the same source cut each other off, while a body sound and a voice sound can overlap.
 */
#include "game/zombies/BossSound.h"

void BossSound::Awake() {
  RegisterMessage("HitReactionAudioPlay", &BossSound::HitReactionAudioPlay);
  RegisterMessage("HitSound", &BossSound::HitSound);
  RegisterMessage("WalkSound", &BossSound::WalkSound);
  RegisterMessage("DieAudioplay", &BossSound::DieAudioplay);
  RegisterMessage("GrowlSound", &BossSound::GrowlSound);
  RegisterMessage("RoarBoss", &BossSound::RoarBoss);
}

// The loop flag is written on every call, so a looping growl does not leave the next voice clip
// looping. An empty source reference makes the call do nothing.
void BossSound::PlayOn(const ash::Ref<ash::AudioSource>& source, const ash::AudioClipPtr& clip, bool loop) {
  ash::AudioSource* s = source.get();
  if (!s) return;
  s->Stop();
  s->clip = clip;
  s->loop = loop;
  s->Play();
}

void BossSound::HitReactionAudioPlay() { PlayOn(bossAudioFromMouth, hitReactionclip, false); }
void BossSound::HitSound() { PlayOn(bossAudio, attackclipAudio, false); }
void BossSound::WalkSound() { PlayOn(bossAudio, walkClipAudio, false); }
void BossSound::DieAudioplay() { PlayOn(bossAudioFromMouth, dieClip, false); }
// The one looping sound: it goes on until another voice message replaces it.
void BossSound::GrowlSound() { PlayOn(bossAudioFromMouth, growlClip, true); }
void BossSound::RoarBoss() { PlayOn(bossAudioFromMouth, roarClip, false); }
