#pragma once
// Sounds of the bosses, all animation events: body sounds on bossAudio, the voice on
// bossAudioFromMouth. Each call stops its source and plays the new clip from the start.
#include "engine/audio/audio.h"
#include "engine/core/world.h"

class BossSound : public ash::Component {
 public:
  ash::Ref<ash::AudioSource> bossAudio;
  ash::Ref<ash::AudioSource> bossAudioFromMouth;
  ash::AudioClipPtr hitReactionclip, attackclipAudio, walkClipAudio, dieClip, growlClip, roarClip;

  void Awake() override;

  void HitReactionAudioPlay();
  void HitSound();
  void WalkSound();
  void DieAudioplay();
  void GrowlSound();
  void RoarBoss();

 private:
  static void PlayOn(const ash::Ref<ash::AudioSource>& source, const ash::AudioClipPtr& clip, bool loop);
};
