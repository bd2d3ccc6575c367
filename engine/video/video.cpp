/*
 * Runs the playback state of one video on top of a decoder made by decoderFactory. Play prepares
 * the decoder when needed; Update then moves the clock and hands the frame time to the decoder,
 * which writes pictures into the player's texture. Sound goes its own way through audioOutput, so
 * a pause holds the picture by skipping Advance and the sound by a separate call.
 */
#include "engine/video/video.h"

#include "engine/core/log.h"

namespace ash {

std::function<std::unique_ptr<VideoDecoder>()> VideoPlayer::decoderFactory;

void VideoPlayer::Prepare() {
  if (prepared_) return;
  if (!decoder_ && decoderFactory) {
    decoder_ = decoderFactory();
    if (decoder_ && !decoder_->Open(url)) {
      log::warn("video: cannot play '{}'; the game goes on without it", url);
      decoder_.reset();
    }
  }
  // The null player is prepared at once; a real decoder may take a moment.
  prepared_ = !decoder_ || decoder_->Prepared();
}

void VideoPlayer::Play() {
  if (!prepared_) Prepare();
  if (playing_ && paused_) {
    // Resume: the sound track continues where it paused instead of starting over.
    paused_ = false;
    if (audioOutput) audioOutput->UnPause();
    return;
  }
  playing_ = true;
  paused_ = false;
  if (audioOutput && decoder_) {
    if (auto track = decoder_->AudioTrack()) {
      audioOutput->clip = track;
      audioOutput->Play();
    }
  }
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  paused_ = true;
  if (audioOutput) audioOutput->Pause();
}

void VideoPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0;
  if (decoder_) decoder_->Rewind();
  if (audioOutput) audioOutput->Stop();
}

void VideoPlayer::Update() {
  if (decoder_ && !prepared_) prepared_ = decoder_->Prepared();
  if (!playing_ || paused_) return;
  const double dt = world().time.deltaTime;
  position_ += dt;
  if (decoder_) {
    decoder_->Advance(dt, *texture_);
    if (decoder_->Finished()) {
      if (isLooping) {
        // Stop comes first because it rewinds the decoder and clears the flags, so that Play
        // starts the sound track again instead of taking its resume path.
        Stop();
        Play();
      } else {
        playing_ = false;
      }
      loopPointReached.Invoke();
    }
  }
}

}  // namespace ash
