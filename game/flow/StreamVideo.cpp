#include "game/flow/StreamVideo.h"

using namespace ash;

Routine StreamVideo::PlayVideo() {
  if (!videoPlayer) co_return;
  videoPlayer->Prepare();
  // One wait only: a video still not prepared after it starts with whatever texture it has.
  if (!videoPlayer->isPrepared()) co_await Wait{1.0f};
  if (rawImage) rawImage->texture = videoPlayer->texture();
  videoPlayer->Play();
  if (audioSource) audioSource->Play();
}
