#pragma once
// The FFmpeg video backend: demuxes and decodes a file (WebM/VP9, MP4/H.264 ... whatever the
// system's libavcodec reads), converts pictures into the player's RGBA texture at their
// presentation times, and decodes the first audio track into a 48 kHz stereo clip for the
// player's `audioOutput`.
#include <memory>

#include "engine/video/video.h"

namespace ash {

// A decoder not yet opened. A missing or broken file makes Open return false with a log line
// naming the file and the reason.
std::unique_ptr<VideoDecoder> MakeFfmpegVideoDecoder();

// Makes FFmpeg the backend of every VideoPlayer prepared from now on.
void InstallFfmpegVideo();

// Longest sound track decoded (seconds); longer tracks are cut with a log line.
inline constexpr double kMaxVideoAudioSeconds = 600;

}  // namespace ash
