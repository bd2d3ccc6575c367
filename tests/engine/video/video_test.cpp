// The FFmpeg backend on the shipped intro clip, and on files it cannot play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/video/ffmpeg_video.h"

using namespace ash;
namespace fs = std::filesystem;

namespace {

// Without ASH_SOURCE_DIR the path is relative, so the tests then have to run from the directory
// that holds data/.
std::string IntroPath() {
  const char* root = std::getenv("ASH_SOURCE_DIR");
  return (fs::path(root ? root : ".") / "data" / "intro.webm").string();
}

// Xors each pixel byte in and then multiplies, so the order of the bytes counts as well as their
// values. The unsigned arithmetic wraps by design. Width and height are not mixed in, and an empty
// texture yields the start value.
uint64_t Hash(const Texture2D& t) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : t.rgba) h = (h ^ b) * 1099511628211ull;
  return h;
}

TEST(FfmpegVideo, ShippedIntroDecodesWithPictureTimingAndSound) {
  auto dec = MakeFfmpegVideoDecoder();
  ASSERT_TRUE(dec->Open(IntroPath())) << IntroPath();
  EXPECT_TRUE(dec->Prepared());
  EXPECT_GE(dec->Duration(), 10.0);
  EXPECT_LE(dec->Duration(), 20.0);

  AudioClipPtr sound = dec->AudioTrack();
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->sampleRate, 48000);
  EXPECT_EQ(sound->channels, 2);
  EXPECT_NEAR(sound->length(), dec->Duration(), 0.25);
  float peak = 0;
  for (float s : sound->samples) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.02f);
  EXPECT_LE(peak, 1.0f);

  Texture2D tex;
  std::set<uint64_t> pictures;
  double t = 0;
  uint64_t lastVersion = 0;
  int updates = 0;
  // The 30 s cap ends the loop if Finished never turns true. The duration was checked to be at
  // most 20 s, so a working decoder stops well before it.
  while (!dec->Finished() && t < 30) {
    dec->Advance(1.0 / 60.0, tex);
    t += 1.0 / 60.0;
    // Counts changes of the version, not calls to Advance. At 60 calls and 30 pictures a second
    // about every second call brings a new picture: a 10 s clip makes 600 calls and about 300
    // updates.
    if (tex.version != lastVersion) ++updates, lastVersion = tex.version;
    if (int(t * 60) % 60 == 0) pictures.insert(Hash(tex));  // one sample a second
  }
  EXPECT_EQ(tex.width, 640);
  EXPECT_EQ(tex.height, 360);
  EXPECT_NEAR(t, dec->Duration(), 0.1) << "ends when its last picture has been shown";
  EXPECT_NEAR(updates, dec->Duration() * 30, 3) << "30 pictures a second at a 60 Hz game frame";
  EXPECT_GE(pictures.size(), 8u) << "the picture changes over time";

  dec->Rewind();
  EXPECT_FALSE(dec->Finished());
  // A fresh texture, because tex still holds a 640-wide picture from the first pass and would
  // satisfy the check even if the rewind delivered nothing.
  Texture2D again;
  dec->Advance(0, again);
  EXPECT_EQ(again.width, 640) << "the first picture is back after a rewind";
}

// Each bad file is tried twice: directly, where Open has to return false, and through a
// VideoPlayer, which has to keep playing with no decoder, an empty texture and a silent source.
TEST(FfmpegVideo, FilesItCannotPlayAreRefusedAndThePlayerGoesOn) {
  const fs::path dir = fs::temp_directory_path() / "ash_video_test";
  fs::create_directories(dir);
  const std::string garbage = (dir / "garbage.webm").string();
  {
    std::ofstream f(garbage, std::ios::binary);
    // The formula gives the same bytes on every run, and the cast keeps the low eight bits: i = 1
    // gives 7919, stored as 0xEF.
    for (int i = 0; i < 50000; ++i) f.put(char((i * 7919) ^ (i >> 3)));
  }
  const std::string empty = (dir / "empty.mp4").string();
  std::ofstream(empty).close();

  InstallFfmpegVideo();
  for (const std::string& path : {(dir / "missing.webm").string(), garbage, empty}) {
    EXPECT_FALSE(MakeFfmpegVideoDecoder()->Open(path)) << path;

    VirtualClock clock;
    World world(clock);
    GameObject& cam = world.CreateObject("cam");
    auto* sound = cam.AddComponent<AudioSource>();
    auto* player = cam.AddComponent<VideoPlayer>();
    player->url = path;
    player->audioOutput = sound;
    player->Prepare();
    EXPECT_TRUE(player->isPrepared()) << "the null player stands in: " << path;
    EXPECT_FALSE(player->hasDecoder());
    player->Play();
    world.RunFor(1.0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->texture()->width, 0);
    EXPECT_FALSE(sound->isPlaying());
  }
  // The factory is static and would carry over into later tests. The truncated-file part below
  // makes its decoder directly and does not need it.
  VideoPlayer::decoderFactory = nullptr;

  // A download cut short: it opens, plays what is there and ends early.
  const std::string cut = (dir / "cut.webm").string();
  {
    std::ifstream in(IntroPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the start of the file, which Open still has to accept. The temporary stream closes at
    // the end of the statement, so the bytes are on disk before the decoder reads them.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 3));
  }
  auto dec = MakeFfmpegVideoDecoder();
  ASSERT_TRUE(dec->Open(cut));
  Texture2D tex;
  double t = 0;
  while (!dec->Finished() && t < 30) dec->Advance(0.1, tex), t += 0.1;
  EXPECT_TRUE(dec->Finished());
  EXPECT_LT(t, dec->Duration());
  fs::remove_all(dir);
}

TEST(FfmpegVideo, PlayerPlaysPictureAndSoundPausesAndLoops) {
  InstallFfmpegVideo();
  VirtualClock clock;
  World world(clock);
  GameObject& cam = world.CreateObject("cam");
  auto* sound = cam.AddComponent<AudioSource>();
  auto* player = cam.AddComponent<VideoPlayer>();
  player->url = IntroPath();
  player->audioOutput = sound;
  int ends = 0;
  player->loopPointReached.Add(&ends, [&] { ++ends; });
  player->Prepare();
  ASSERT_TRUE(player->hasDecoder());
  player->Play();
  world.RunFor(2.0);
  EXPECT_EQ(player->texture()->width, 640);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_NEAR(sound->playbackTime(), 2.0, 0.05);

  player->Pause();
  world.RunFor(1.0);
  EXPECT_TRUE(sound->isPaused());
  player->Play();  // resumes: the sound continues instead of starting over
  EXPECT_FALSE(sound->isPaused());
  EXPECT_NEAR(sound->playbackTime(), 2.0, 0.05);

  player->isLooping = true;
  // Two seconds have already played, so this runs half a second past the end: a 12 s clip gets
  // 10.5 s more and stands at 0.5 s of its second pass, hence the limits of 1.0 below.
  world.RunFor(player->length() - 2.0 + 0.5);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(player->isPlaying()) << "a looping player starts over";
  EXPECT_LT(player->playbackTime(), 1.0);
  EXPECT_LT(sound->playbackTime(), 1.0) << "the sound starts over with the picture";

  // From about 0.5 s into the second pass, one full length crosses the end exactly once more, and
  // this time the player stops there.
  player->isLooping = false;
  world.RunFor(player->length());
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(player->isPlaying());
  VideoPlayer::decoderFactory = nullptr;
}

}  // namespace
