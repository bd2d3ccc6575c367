#pragma once
// Plays a video into an interface image, with its sound.
#include "engine/audio/audio.h"
#include "engine/ui/ui.h"
#include "engine/video/video.h"

class StreamVideo : public ash::Component {
 public:
  ash::RawImage* rawImage = nullptr;
  ash::VideoPlayer* videoPlayer = nullptr;
  ash::AudioSource* audioSource = nullptr;

  void PlayyVidInCanvas() { StartCoroutine(PlayVideo(), "PlayVideo"); }
  ash::Routine PlayVideo();
};
