/*
 * Decodes a video's pictures and sound with FFmpeg libraries loaded at run time. Open keeps one
 * picture decoded ahead and turns the whole sound track into a clip through a second, separate
 * opening of the file, so reading sound does not move the picture position. Advance moves a clock,
 * takes the pictures that have come due and converts the latest into the caller's texture; Rewind
 * restarts both stream and clock. Until Open succeeds, Advance and Rewind do nothing.
 */
#include "engine/video/ffmpeg_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "engine/core/log.h"

namespace ash {

namespace {

// FFmpeg is opened when the first video is (dlopen), not linked: its five libraries and the
// hundred and more they pull in would cost every start of the game some 45 ms of loading, and
// only a window's intro plays a video. The names are the sonames of the headers we build with.
#define ASH_AV_FUNCTIONS(X) \
  X(avutil, av_strerror) \
  X(avutil, av_frame_alloc) \
  X(avutil, av_frame_free) \
  X(avutil, av_frame_unref) \
  X(avutil, av_channel_layout_default) \
  X(avutil, av_channel_layout_copy) \
  X(avutil, av_channel_layout_uninit) \
  X(avutil, av_log_set_level) \
  X(swresample, swr_alloc_set_opts2) \
  X(swresample, swr_init) \
  X(swresample, swr_get_out_samples) \
  X(swresample, swr_convert) \
  X(swresample, swr_free) \
  X(swscale, sws_getCachedContext) \
  X(swscale, sws_scale) \
  X(swscale, sws_freeContext) \
  X(avcodec, avcodec_alloc_context3) \
  X(avcodec, avcodec_free_context) \
  X(avcodec, avcodec_parameters_to_context) \
  X(avcodec, avcodec_open2) \
  X(avcodec, avcodec_send_packet) \
  X(avcodec, avcodec_receive_frame) \
  X(avcodec, avcodec_flush_buffers) \
  X(avcodec, av_packet_alloc) \
  X(avcodec, av_packet_free) \
  X(avcodec, av_packet_unref) \
  X(avformat, avformat_open_input) \
  X(avformat, avformat_close_input) \
  X(avformat, avformat_find_stream_info) \
  X(avformat, av_find_best_stream) \
  X(avformat, av_read_frame) \
  X(avformat, av_seek_frame)

// One pointer per table entry, typed from the FFmpeg headers by decltype, so calls are
// type-checked although nothing is linked. Adding a function to the table declares and looks it
// up.
struct AvLibrary {
#define ASH_AV_POINTER(lib, name) decltype(&::name) name = nullptr;
  ASH_AV_FUNCTIONS(ASH_AV_POINTER)
#undef ASH_AV_POINTER
  std::string problem;  // empty when every function was found
};

// Soname("avutil", 5) gives "libavutil.so.5". The major number comes from the headers, so the
// loaded library matches the struct layouts compiled in.
std::string Soname(const char* lib, int major) { return "lib" + std::string(lib) + ".so." + std::to_string(major); }

AvLibrary LoadAvLibrary() {
  AvLibrary av;
  // In dependency order, so each finds the ones below it already loaded.
  const std::pair<const char*, int> libs[] = {{"avutil", LIBAVUTIL_VERSION_MAJOR},
                                              {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
                                              {"swscale", LIBSWSCALE_VERSION_MAJOR},
                                              {"avcodec", LIBAVCODEC_VERSION_MAJOR},
                                              {"avformat", LIBAVFORMAT_VERSION_MAJOR}};
  std::map<std::string, void*> handles;
  for (const auto& [lib, major] : libs) {
    const std::string name = Soname(lib, major);
    // RTLD_NOW resolves symbols here, so a missing one fails at loading and not in the middle of
    // playback. RTLD_LOCAL keeps the names out of the global scope, hence the lookup through each
    // handle below.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept open for the process
    if (!handle) {
      const char* why = dlerror();
      av.problem = "cannot load " + name + " (" + (why ? why : "unknown reason") + ")";
      return av;
    }
    handles[lib] = handle;
  }
// The table's library names are the keys of `handles`, so they must match the names in `libs`.
// Only the first missing function is reported.
#define ASH_AV_LOOKUP(lib, name)                                                             \
  av.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[#lib], #name));                \
  if (!av.name && av.problem.empty()) av.problem = "lib" #lib " has no function " #name;
  ASH_AV_FUNCTIONS(ASH_AV_LOOKUP)
#undef ASH_AV_LOOKUP
  // Our own log lines name the file and the reason; FFmpeg's would only repeat them unnamed.
  if (av.problem.empty()) av.av_log_set_level(AV_LOG_FATAL);
  return av;
}

// The loaded functions; loads them on first use (any thread). Check `problem` before use.
const AvLibrary& Av() {
  // A static local is initialised once even when threads race. A failed load is kept too: later
  // videos see the same `problem` without another attempt.
  static const AvLibrary av = LoadAvLibrary();
  return av;
}

constexpr int kAudioRate = 48000;
constexpr int kMaxSide = 4096;             // pixels; larger pictures are refused
constexpr int kMaxFramesPerAdvance = 240;  // bounds the catch-up work of one long game frame
constexpr int kMaxBadPackets = 64;         // consecutive decode errors before giving up

// Calls through the loaded table, so it needs a successful load.
std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, buf, sizeof buf);
  return buf;
}

// The deleters run only for non-null pointers. Most FFmpeg free functions take the address of the
// pointer to null it, which here only touches the parameter's copy; sws_freeContext takes the
// pointer itself.
struct FormatCloser {
  void operator()(AVFormatContext* f) const { Av().avformat_close_input(&f); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { Av().avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { Av().av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { Av().av_packet_free(&p); }
};
struct SwsCloser {
  void operator()(SwsContext* s) const { Av().sws_freeContext(s); }
};
struct SwrCloser {
  void operator()(SwrContext* s) const { Av().swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;
using SwsPtr = std::unique_ptr<SwsContext, SwsCloser>;
using SwrPtr = std::unique_ptr<SwrContext, SwrCloser>;

// Opens `path` and the decoder of its best stream of `type`. Returns the stream index, or a
// negative FFmpeg error with `why` filled.
int OpenStream(const std::string& path, AVMediaType type, FormatPtr& format, CodecPtr& codec, std::string& why) {
  AVFormatContext* raw = nullptr;
  int rc = Av().avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (rc < 0) {
    why = AvError(rc);
    return rc;
  }
  // Ownership passes only after success; on failure avformat_open_input leaves nothing to close.
  format.reset(raw);
  if ((rc = Av().avformat_find_stream_info(format.get(), nullptr)) < 0) {
    why = "no stream information (" + AvError(rc) + ")";
    return rc;
  }
  const AVCodec* decoder = nullptr;
  const int index = Av().av_find_best_stream(format.get(), type, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) {
    why = type == AVMEDIA_TYPE_VIDEO ? "no video stream it can decode" : "no audio stream it can decode";
    return index < 0 ? index : AVERROR_DECODER_NOT_FOUND;
  }
  codec.reset(Av().avcodec_alloc_context3(decoder));
  if (!codec) {
    why = "out of memory";
    return AVERROR(ENOMEM);
  }
  // The decoder needs the stream's parameters, such as picture size and codec setup data, before
  // it is opened.
  if ((rc = Av().avcodec_parameters_to_context(codec.get(), format->streams[index]->codecpar)) < 0) {
    why = AvError(rc);
    return rc;
  }
  // Has to be set before avcodec_open2, which creates the threads.
  codec->thread_count = 2;
  if ((rc = Av().avcodec_open2(codec.get(), decoder, nullptr)) < 0) {
    why = "cannot open the " + std::string(decoder->name) + " decoder (" + AvError(rc) + ")";
    return rc;
  }
  return index;
}

// The whole first audio track as interleaved stereo floats at kAudioRate. Null when the file
// has no usable audio.
AudioClipPtr DecodeAudioTrack(const std::string& path) {
  FormatPtr format;
  CodecPtr codec;
  std::string why;
  const int index = OpenStream(path, AVMEDIA_TYPE_AUDIO, format, codec, why);
  if (index < 0) {
    log::info("video: '{}' has no sound track: {}", path, why);
    return nullptr;
  }
  AVChannelLayout inLayout{};
  // Some files give only a channel count; the default layout for that count stands in, and a count
  // of zero is treated as one channel. A layout can own memory, so the copy is released once the
  // resampler has been given it.
  if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec->ch_layout.nb_channels <= 0)
    Av().av_channel_layout_default(&inLayout, std::max(1, codec->ch_layout.nb_channels));
  else
    Av().av_channel_layout_copy(&inLayout, &codec->ch_layout);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* rawSwr = nullptr;
  int rc = Av().swr_alloc_set_opts2(&rawSwr, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &inLayout, codec->sample_fmt,
                               codec->sample_rate, 0, nullptr);
  Av().av_channel_layout_uninit(&inLayout);
  SwrPtr swr(rawSwr);
  if (rc < 0 || !swr || Av().swr_init(swr.get()) < 0 || codec->sample_rate <= 0) {
    log::warn("video: '{}': cannot convert its sound track ({} Hz); playing without sound", path,
              codec->sample_rate);
    return nullptr;
  }

  auto clip = std::make_shared<AudioClip>();
  clip->name = path + "#audio";
  clip->sampleRate = kAudioRate;
  clip->channels = 2;
  // A frame here is one sample for both channels, so the limit in floats is twice this.
  const size_t maxFrames = size_t(kMaxVideoAudioSeconds * kAudioRate);
  bool cut = false;
  auto append = [&](const uint8_t** in, int inSamples) {
    // The resampler gives an upper bound, so the buffer grows to it and is then trimmed to what
    // was written. From 2000 floats, room for 1100 frames grows it to 4200; 1024 frames written
    // leave 4048. The output pointer is taken after the resize, which may move the storage.
    const int room = Av().swr_get_out_samples(swr.get(), inSamples);
    if (room <= 0) return;
    const size_t have = clip->samples.size();
    clip->samples.resize(have + size_t(room) * 2);
    uint8_t* out = reinterpret_cast<uint8_t*>(clip->samples.data() + have);
    const int got = Av().swr_convert(swr.get(), &out, room, in, inSamples);
    clip->samples.resize(have + size_t(std::max(0, got)) * 2);
    if (clip->frames() > maxFrames) {
      clip->samples.resize(maxFrames * 2);
      cut = true;
    }
  };

  PacketPtr packet(Av().av_packet_alloc());
  FramePtr frame(Av().av_frame_alloc());
  int bad = 0;
  // One packet can yield several frames, and the decoder may refuse more input until they are
  // taken, so this runs after each packet of the track.
  auto drain = [&] {
    while (Av().avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
      append(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      Av().av_frame_unref(frame.get());
    }
  };
  while (!cut && Av().av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == index) {
      if (Av().avcodec_send_packet(codec.get(), packet.get()) < 0) {
        // Only consecutive refusals count: 64 are tolerated and the next ends the loop, keeping
        // the sound decoded so far.
        if (++bad > kMaxBadPackets) {
          Av().av_packet_unref(packet.get());
          break;
        }
      } else {
        bad = 0;
      }
      drain();
    }
    Av().av_packet_unref(packet.get());
  }
  // A null packet tells the decoder that input has ended, so it releases the frames it still
  // holds.
  Av().avcodec_send_packet(codec.get(), nullptr);
  drain();
  if (!cut) append(nullptr, 0);  // the resampler's tail
  if (cut) log::warn("video: '{}': sound track longer than {} s; cut", path, kMaxVideoAudioSeconds);
  if (clip->samples.empty()) {
    log::warn("video: '{}': its sound track decodes to nothing; playing without sound", path);
    return nullptr;
  }
  return clip;
}

// Plays one file. `next_` holds the picture decoded ahead, `shown_` the latest one taken as due,
// and `haveNext_` says whether `next_` is valid. Picture times are compared with `clock_` after
// subtracting `firstPts_`, so a stream whose first stamp is 1.4 s still starts at clock 0.
class FfmpegVideoDecoder final : public VideoDecoder {
 public:
  bool Open(const std::string& path) override {
    path_ = path;
    // Must come before any other FFmpeg call: after a failed load the function pointers may be
    // null.
    if (!Av().problem.empty()) return Fail("no FFmpeg: " + Av().problem);
    std::string why;
    stream_ = OpenStream(path, AVMEDIA_TYPE_VIDEO, format_, codec_, why);
    if (stream_ < 0) return Fail(why);
    if (codec_->width <= 0 || codec_->height <= 0 || codec_->width > kMaxSide || codec_->height > kMaxSide)
      return Fail("picture size " + std::to_string(codec_->width) + "x" + std::to_string(codec_->height) +
                  " is not playable");
    timeBase_ = av_q2d(format_->streams[stream_]->time_base);
    const AVRational rate = format_->streams[stream_]->avg_frame_rate;
    // The average rate inverted: 25 pictures a second gives 0.04 s. Without a usable rate, 1/30 s
    // is assumed.
    frameSeconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    packet_.reset(Av().av_packet_alloc());
    next_.reset(Av().av_frame_alloc());
    if (!packet_ || !next_) return Fail("out of memory");
    // Decoding one picture now shows that the stream is playable and supplies the time origin.
    if (!DecodeNext()) return Fail("no picture could be decoded");
    firstPts_ = nextPts_;

    // The container counts in AV_TIME_BASE units, the stream in its own time base. When neither
    // knows the length, the duration stays 0.
    duration_ = format_->duration > 0 ? double(format_->duration) / AV_TIME_BASE : 0.0;
    const AVStream* s = format_->streams[stream_];
    if (duration_ <= 0 && s->duration > 0) duration_ = double(s->duration) * timeBase_;
    // A null clip is not a failure; the video plays silently. The whole track is decoded before
    // Open returns.
    audio_ = DecodeAudioTrack(path);
    log::info("video: '{}' {}x{}, {:.1f} s, {}", path, codec_->width, codec_->height, duration_,
              audio_ ? "with sound" : "silent");
    open_ = true;
    return true;
  }

  bool Prepared() const override { return open_; }
  double Duration() const override { return duration_; }
  AudioClipPtr AudioTrack() const override { return audio_; }
  // The last picture keeps its full time: one starting at 9.96 s and lasting 0.04 s finishes the
  // video at 10 s, not when it appears.
  bool Finished() const override { return open_ && !haveNext_ && clock_ >= lastEnd_; }

  void Advance(double seconds, Texture2D& target) override {
    if (!open_) return;
    // Negative steps count as zero, so the clock never runs backwards here.
    clock_ += std::max(0.0, seconds);
    bool show = false;
    int budget = kMaxFramesPerAdvance;
    // Take every picture due by now; only the latest is converted.
    while (haveNext_ && nextPts_ - firstPts_ <= clock_ + 1e-6 && budget-- > 0) {
      // Swapping reuses both frames without copying pixels. `shown_` is null the first time, so
      // `next_` then needs a new frame.
      std::swap(shown_, next_);
      if (!next_) next_.reset(Av().av_frame_alloc());
      // Computed before DecodeNext overwrites `nextPts_` with the following picture's time.
      lastEnd_ = nextPts_ - firstPts_ + FrameDuration(*shown_);
      show = true;
      if (!DecodeNext()) haveNext_ = false;
    }
    if (show) Convert(*shown_, target);
  }

  void Rewind() override {
    if (!open_) return;
    // The backward flag allows landing on a key frame at or before the start, from which decoding
    // can resume.
    Av().av_seek_frame(format_.get(), stream_, format_->streams[stream_]->start_time != AV_NOPTS_VALUE
                                             ? format_->streams[stream_]->start_time
                                             : 0,
                  AVSEEK_FLAG_BACKWARD);
    // The decoder still holds pictures from the old position and, once drained, accepts no packets
    // until flushed.
    Av().avcodec_flush_buffers(codec_.get());
    eof_ = false;
    clock_ = 0;
    lastEnd_ = 0;
    // If nothing decodes, clock and end are both 0, so Finished() is true at once. The texture
    // keeps its old picture until the next Advance.
    haveNext_ = DecodeNext();
    if (haveNext_) firstPts_ = nextPts_;
  }

 private:
  bool Fail(const std::string& why) {
    log::warn("video: cannot play '{}': {}", path_, why);
    open_ = false;
    return false;
  }

  double FrameDuration(const AVFrame& f) const {
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
    const int64_t ticks = f.duration;
#else
    const int64_t ticks = f.pkt_duration;
#endif
    // Ticks are in the stream's time base: 512 ticks of 1/12800 s make 0.04 s. A missing duration
    // falls back to the average.
    const double d = ticks > 0 ? double(ticks) * timeBase_ : 0.0;
    return d > 0 ? d : frameSeconds_;
  }

  // Decodes the next picture into next_; false at the end of the stream (or when it breaks).
  bool DecodeNext() {
    // Counts decode errors and refused packets together, for this one picture; each call starts
    // again from zero.
    int bad = 0;
    while (true) {
      // Asks for a finished picture first and reads a packet only when the decoder wants input
      // (EAGAIN), so pictures already waiting inside it come out before more is fed.
      const int got = Av().avcodec_receive_frame(codec_.get(), next_.get());
      if (got >= 0) {
        const int64_t pts = next_->best_effort_timestamp;
        // A picture without a timestamp is placed one average frame after the previous one.
        nextPts_ = pts != AV_NOPTS_VALUE ? double(pts) * timeBase_ : nextPts_ + frameSeconds_;
        haveNext_ = true;
        return true;
      }
      if (got == AVERROR_EOF) return false;
      if (got != AVERROR(EAGAIN)) {
        if (++bad > kMaxBadPackets) return Broken("too many decode errors");
        continue;
      }
      // The decoder wants input but the file has ended, so there is nothing left to wait for.
      if (eof_) return false;
      const int read = Av().av_read_frame(format_.get(), packet_.get());
      if (read < 0) {
        // Any read error is treated as the end of the file. The loop goes on so that pictures held
        // back for reordering still come out, until the decoder reports AVERROR_EOF.
        eof_ = true;
        Av().avcodec_send_packet(codec_.get(), nullptr);  // drain the decoder's delayed pictures
        continue;
      }
      // Packets of other streams are dropped without counting as bad. The 65th error within a call
      // gives up.
      if (packet_->stream_index == stream_ && Av().avcodec_send_packet(codec_.get(), packet_.get()) < 0 &&
          ++bad > kMaxBadPackets) {
        Av().av_packet_unref(packet_.get());
        return Broken("too many damaged packets");
      }
      Av().av_packet_unref(packet_.get());
    }
  }
  // Ends the pictures as the end of the stream does, so Finished() still becomes true. The message
  // appears once per decoder, even when the video is rewound and breaks again.
  bool Broken(const char* why) {
    if (!brokenLogged_) log::warn("video: '{}': {}; the picture stops here", path_, why);
    brokenLogged_ = true;
    return false;
  }

  void Convert(const AVFrame& f, Texture2D& target) {
    // Checked for each picture, because the size can change within a stream.
    if (f.width <= 0 || f.height <= 0 || f.width > kMaxSide || f.height > kMaxSide) return;
    // sws_getCachedContext returns the same context while the sizes and format match, and
    // otherwise frees it and makes another. release() gives up ownership first, so the old one is
    // not freed twice.
    sws_.reset(Av().sws_getCachedContext(sws_.release(), f.width, f.height, AVPixelFormat(f.format), f.width, f.height,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws_) return;
    // Same-sized pictures reuse the buffer. The target must hold four bytes a pixel, not coverage
    // only, since the rows written below are width * 4 bytes: 5120 for a width of 1280.
    if (target.width != f.width || target.height != f.height) target.Resize(f.width, f.height);
    uint8_t* dst[4] = {target.rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {f.width * 4, 0, 0, 0};
    Av().sws_scale(sws_.get(), f.data, f.linesize, 0, f.height, dst, dstStride);
    ++target.version;
  }

  std::string path_;
  FormatPtr format_;
  CodecPtr codec_;
  PacketPtr packet_;
  FramePtr next_, shown_;
  SwsPtr sws_;
  AudioClipPtr audio_;
  int stream_ = -1;
  double timeBase_ = 0;
  double frameSeconds_ = 1.0 / 30.0;
  double duration_ = 0;
  double clock_ = 0;      // seconds since the first picture
  double firstPts_ = 0;   // presentation time of the first picture
  double nextPts_ = 0;    // presentation time of next_
  double lastEnd_ = 0;    // when the latest shown picture ends (relative to the first)
  bool haveNext_ = false;
  // Set once the end-of-input packet has been sent; no more is read until Rewind clears it.
  bool eof_ = false;
  bool open_ = false;
  bool brokenLogged_ = false;
};

}  // namespace

// Building a decoder does not load FFmpeg; that waits for Open.
std::unique_ptr<VideoDecoder> MakeFfmpegVideoDecoder() {
  return std::make_unique<FfmpegVideoDecoder>();
}

// Replaces the factory shared by all players.
void InstallFfmpegVideo() {
  VideoPlayer::decoderFactory = [] { return MakeFfmpegVideoDecoder(); };
}

}  // namespace ash
