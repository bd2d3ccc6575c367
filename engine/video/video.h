#pragma once
// Video player component. A decoder backend does the work (FFmpeg: ffmpeg_video.h); without one
// (or when the file is missing or broken) the player still reaches "prepared" and "playing" so
// that the game flow goes on, and says why in the log.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/ui/texture.h"

namespace ash {

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  virtual bool Open(const std::string& path) = 0;      // false: the file cannot be played
  virtual bool Prepared() const = 0;
  // Advances playback by `seconds`; writes new frames into the texture.
  virtual void Advance(double seconds, Texture2D& target) = 0;
  virtual bool Finished() const = 0;
  virtual double Duration() const = 0;
  // The audio track as a clip (empty when there is none).
  virtual AudioClipPtr AudioTrack() const { return nullptr; }
  // Back to the first frame (Stop, looping).
  virtual void Rewind() {}
};

class VideoPlayer : public Component {
 public:
  std::string url;  // path of the video file
  bool isLooping = false;
  AudioSource* audioOutput = nullptr;  // plays the video's sound track when set

  // The factory of the decoder backend (FFmpeg when linked); null gives the null player.
  static std::function<std::unique_ptr<VideoDecoder>()> decoderFactory;

  void Prepare();
  bool isPrepared() const { return prepared_; }
  // Starts from the beginning, or resumes after Pause (picture and sound together).
  void Play();
  // Stops and rewinds.
  void Stop();
  void Pause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  // True once Prepare found a decoder that opened `url`; false for the null player.
  bool hasDecoder() const { return decoder_ != nullptr; }
  double length() const { return decoder_ ? decoder_->Duration() : 0.0; }
  double playbackTime() const { return position_; }
  TexturePtr texture() const { return texture_; }
  Event<> loopPointReached;

  void Update() override;

 private:
  std::unique_ptr<VideoDecoder> decoder_;
  TexturePtr texture_ = std::make_shared<Texture2D>();
  bool prepared_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double position_ = 0;
};

}  // namespace ash
