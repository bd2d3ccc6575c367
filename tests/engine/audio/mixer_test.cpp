// The software mixer rendered offline: groups and dB parameters, pitch, loops, one-shots, fades,
// distance, and the game-clock view of the same playback.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"

using namespace ash;

namespace {

// Clips are built and rendered at this same rate, so at pitch 1 one clip frame matches one output
// frame, and seconds convert to frames without a ratio.
constexpr int kRate = 48000;

// One sample per frame. At 440 Hz a period is about 109 frames, so even a window of a few
// milliseconds contains a crest close to the full amplitude.
AudioClipPtr Tone(float seconds, float amplitude = 0.5f, float hz = 440) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = kRate;
  c->samples.resize(size_t(seconds * kRate));
  for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = amplitude * std::sin(6.2831853f * hz * float(i) / kRate);
  return c;
}
// With a flat signal the output level is the gain itself, so a gap, fade or pan shows up directly
// as a changed sample value.
AudioClipPtr Constant(float seconds, float value) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = kRate;
  c->samples.assign(size_t(seconds * kRate), value);
  return c;
}

// Two clocks run independently here: game time moves only through world.Frame or RunFor, and
// device time only when MixInto is called, normally by Render. Tests advance one without the other
// to tell the two views of playback apart. The members must stay in this order, since each is
// built from the one before.
struct Mix {
  VirtualClock clock{1.0 / 60.0};
  World world{clock};
  AudioSystem& sys = AudioSystem::Of(world);

  Mix() {
    sys.mixer.ExposeParameter("musicVol", "Music");
    sys.mixer.ExposeParameter("sfxVol", "SFX");
  }
  // The returned source belongs to the world and lives until its object is destroyed. A null clip
  // suits a source that only plays one-shots, which bring their own.
  AudioSource& Source(AudioClipPtr clip, const std::string& group = "SFX") {
    auto* s = world.CreateObject("src").AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->outputGroup = group;
    return *s;
  }
  // Renders in device-sized blocks; interleaved stereo.
  std::vector<float> Render(double seconds) {
    std::vector<float> out(size_t(seconds * kRate) * 2);
    // f counts frames, not samples, hence the doubled offset. The last block may be short: 0.05 s
    // is 2400 frames, four blocks of 512 and one of 352.
    for (size_t f = 0; f < out.size() / 2; f += 512)
      sys.MixInto(out.data() + 2 * f, int(std::min<size_t>(512, out.size() / 2 - f)), kRate);
    return out;
  }
};

// The window is in seconds and is cut to the end of the buffer, so the default end means "to the
// last sample". An empty window yields 0, which a silence check would accept, so it must start
// inside the rendered time.
float Peak(const std::vector<float>& s, double from = 0, double to = 1e9) {
  float p = 0;
  const size_t a = size_t(from * kRate) * 2, b = std::min(s.size(), size_t(to * kRate) * 2);
  for (size_t i = a; i < b; ++i) p = std::max(p, std::abs(s[i]));
  return p;
}
// Seconds until the last audible sample.
double SoundingFor(const std::vector<float>& s) {
  // Testing before decrementing lets the unsigned index reach 0 without wrapping. Halving the
  // index turns a sample into its frame: index 47999 is frame 23999, so 24000 frames or 0.5 s.
  for (size_t i = s.size(); i-- > 0;)
    if (std::abs(s[i]) > 1e-4f) return double(i / 2 + 1) / kRate;
  return 0;
}

TEST(Mixer, MusicParameterSilencesOnlyMusic) {
  // Decibels become gain as 10^(dB/20): -6.0206 dB is 0.5, which takes the 0.5 tone to 0.25.
  struct Case {
    const char* group;
    float musicDb;
    float expectedPeak;  // of a 0.5 tone
  } cases[] = {
      {"Music", 0, 0.5f}, {"Music", -80, 0}, {"SFX", -80, 0.5f}, {"Music", -6.0206f, 0.25f},
  };
  for (const Case& c : cases) {
    Mix mix;
    mix.sys.mixer.SetFloat("musicVol", c.musicDb);
    AudioSource& s = mix.Source(Tone(1), c.group);
    s.loop = true;
    s.Play();
    EXPECT_NEAR(Peak(mix.Render(0.3), 0.01), c.expectedPeak, 0.005) << c.group << " at " << c.musicDb << " dB";
  }
}

// A clip of 16-bit samples plays as its float original does (to the 16-bit step), lasts as long,
// and a view into memory another owner keeps (a mapped file) plays the same as a clip's own copy.
TEST(Mixer, SixteenBitClipsSoundAsTheirFloatOriginals) {
  const AudioClipPtr original = Tone(0.5f, 0.8f, 300);
  // A copy is converted because StoreAs16Bit empties the float samples, and the original is still
  // needed as the reference.
  auto own = std::make_shared<AudioClip>(*original);
  own->StoreAs16Bit();
  auto shared = std::make_shared<const std::vector<int16_t>>(std::vector<int16_t>(own->samples16().begin(), own->samples16().end()));
  auto view = std::make_shared<AudioClip>();
  view->sampleRate = kRate;
  view->SetSamples16(std::span<const int16_t>(*shared), shared);
  shared.reset();  // the clip keeps its samples' owner alive
  EXPECT_TRUE(own->samples.empty());
  EXPECT_EQ(own->frames(), original->frames());
  EXPECT_FLOAT_EQ(own->length(), original->length());
  std::vector<float> rendered[3];
  const AudioClipPtr clips[3] = {original, own, view};
  for (int k = 0; k < 3; ++k) {
    Mix mix;
    mix.Source(clips[k]).Play();
    mix.world.Frame();
    rendered[k] = mix.Render(0.6);
  }
  for (int k = 1; k < 3; ++k) {
    ASSERT_EQ(rendered[k].size(), rendered[0].size());
    float worst = 0;
    for (size_t i = 0; i < rendered[0].size(); ++i) worst = std::max(worst, std::abs(rendered[k][i] - rendered[0][i]));
    // Two 16-bit steps leave room for rounding in the conversion and in the mix.
    EXPECT_LT(worst, 2.0f / 32767.0f) << "clip " << k;
    // Three silent renders would also agree with each other, so the level is checked as well.
    EXPECT_GT(Peak(rendered[k]), 0.7f) << "clip " << k;
  }
  // Both clips hold identical 16-bit data, so their output must match exactly, with no tolerance.
  EXPECT_EQ(rendered[1], rendered[2]);
}

TEST(Mixer, MutingMusicWhilePlayingFadesItOutQuickly) {
  Mix mix;
  AudioSource& s = mix.Source(Tone(1), "Music");
  s.loop = true;
  s.Play();
  mix.Render(0.1);
  mix.sys.mixer.SetFloat("musicVol", -80);
  const auto after = mix.Render(0.1);
  // Exactly zero is required: a plain -80 dB gain of 0.0001 would still leave 0.00005 of the tone.
  // The 6 ms allowed are 288 frames, so the fade has to finish inside the first 512-frame block.
  EXPECT_EQ(Peak(after, 0.006), 0.0f);
  mix.sys.mixer.SetFloat("musicVol", 0);
  EXPECT_NEAR(Peak(mix.Render(0.1), 0.01), 0.5f, 0.005) << "music comes back";
}

TEST(Mixer, PitchScalesPlayingTimeOnDeviceAndGameClock) {
  for (float pitch : {1.0f, 2.0f, 0.5f}) {
    Mix mix;
    AudioSource& s = mix.Source(Tone(0.5f));
    s.pitch = pitch;
    s.Play();
    // No game frame has run yet, so this measures the device side alone. Rendering 1.5 s covers
    // the longest case, 0.5 / 0.5 = 1 s.
    EXPECT_NEAR(SoundingFor(mix.Render(1.5)), 0.5 / pitch, 0.002) << "pitch " << pitch;

    s.Play();
    // The two runs bracket the end on the game clock: at pitch 2 the clip lasts 0.25 s, so it is
    // checked at 0.2 s and 0.3 s.
    mix.world.RunFor(0.5 / pitch - 0.05);
    EXPECT_TRUE(s.isPlaying()) << "pitch " << pitch;
    mix.world.RunFor(0.1);
    EXPECT_FALSE(s.isPlaying()) << "pitch " << pitch;
  }
}

TEST(Mixer, LoopKeepsPlayingAcrossTheSeam) {
  Mix mix;
  AudioSource& s = mix.Source(Constant(0.1f, 0.5f));
  s.loop = true;
  s.Play();
  const auto out = mix.Render(1.0);
  EXPECT_NEAR(Peak(out, 0.95), 0.5f, 1e-4);
  float lowest = 1;
  // The scan starts at the first sample and covers both channels, so a fade-in at the start would
  // fail it just as a gap at one of the seams would.
  for (size_t i = 0; i < out.size(); ++i) lowest = std::min(lowest, out[i]);
  EXPECT_NEAR(lowest, 0.5f, 1e-4) << "no gap where the clip wraps";
  mix.world.RunFor(1.0);
  EXPECT_TRUE(s.isPlaying());
}

TEST(Mixer, OneShotsOverlapAndEnd) {
  Mix mix;
  AudioSource& s = mix.Source(nullptr);
  s.PlayOneShot(Constant(0.2f, 0.25f));
  s.PlayOneShot(Constant(0.1f, 0.25f), 2.0f);
  const auto out = mix.Render(0.5);
  // 0.25 + 0.25 * 2 = 0.75. The windows stop at 0.09 s and resume at 0.11 s to keep clear of the
  // shorter clip's end at 0.1 s.
  EXPECT_NEAR(Peak(out, 0, 0.09), 0.75f, 1e-4) << "both sound at once, the second at twice the volume";
  EXPECT_NEAR(Peak(out, 0.11, 0.19), 0.25f, 1e-4);
  EXPECT_NEAR(SoundingFor(out), 0.2, 0.001);
  EXPECT_EQ(mix.sys.voiceCount(), 0);

  s.PlayOneShot(Constant(0.2f, 0.25f));
  // The two earlier one-shots have finished on the device but still count here, because this
  // number follows the game clock while voiceCount follows the mixing.
  EXPECT_EQ(s.oneShotCount(), 3) << "no game frame has run yet";
  mix.world.RunFor(0.3);
  EXPECT_EQ(s.oneShotCount(), 0) << "ended on the game clock too";
}

TEST(Mixer, StopFadesOutWithoutAClick) {
  Mix mix;
  AudioSource& s = mix.Source(Constant(1, 1.0f));
  s.Play();
  mix.Render(0.05);
  s.Stop();
  const auto out = mix.Render(0.05);
  // The first step is taken from the level 1.0 that was sounding before Stop. Later steps compare
  // every second sample, so left is measured against left. A limit of 0.01 means the fade must
  // spread over at least 100 frames, about 2 ms.
  float biggestStep = 1.0f - out[0];
  for (size_t i = 2; i < out.size(); i += 2) biggestStep = std::max(biggestStep, std::abs(out[i] - out[i - 2]));
  EXPECT_LT(biggestStep, 0.01f);
  EXPECT_EQ(Peak(out, AudioSystem::kFadeSeconds + 0.001), 0.0f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(mix.sys.voiceCount(), 0);
}

TEST(Mixer, PlayAgainRestartsAndPauseHoldsThePlace) {
  Mix mix;
  AudioSource& s = mix.Source(Constant(0.2f, 0.5f));
  s.Play();
  mix.Render(0.15);
  // Only 0.05 s of the clip was left, so hearing 0.2 s proves the restart.
  s.Play();  // from the beginning: 0.2 s more
  EXPECT_NEAR(SoundingFor(mix.Render(0.5)), 0.2, 0.002);

  s.Play();
  mix.Render(0.1);
  s.Pause();
  EXPECT_EQ(Peak(mix.Render(0.2), AudioSystem::kFadeSeconds + 0.001), 0.0f);
  s.UnPause();
  const double rest = SoundingFor(mix.Render(0.5));
  EXPECT_NEAR(rest, 0.1, 0.01) << "resumes where it paused";
}

TEST(Mixer, DistanceAttenuatesAndPansPositionedSources) {
  // Volume falls linearly from minDistance to maxDistance: at 20.5 it is (40 - 20.5) / 39 = 0.5,
  // and at 10.75 it is 0.75. A centred source keeps full level in both channels, which is why one
  // panned hard to a side gains a factor of sqrt(2).
  struct Case {
    Vec3 where;
    float left, right;  // expected peaks of a 0.5 constant
  } cases[] = {
      {{0, 0, 0.5f}, 0.5f, 0.5f},     // inside minDistance, straight ahead: as if flat
      {{0, 0, 20.5f}, 0.25f, 0.25f},  // half-way between minDistance and maxDistance
      {{0, 0, 45}, 0, 0},             // beyond maxDistance
      // to the right, a quarter of the way: left silent, right at equal power (+3 dB)
      {{10.75f, 0, 0}, 0, 0.5f * 0.75f * std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    Mix mix;
    mix.world.CreateObject("ears").AddComponent<AudioListener>();
    AudioSource& s = mix.Source(Constant(1, 0.5f));
    s.spatialBlend = 1;
    s.minDistance = 1;
    s.maxDistance = 40;
    s.loop = true;
    s.transform().SetPosition(c.where);
    s.Play();
    const auto out = mix.Render(0.05);
    float l = 0, r = 0;
    for (size_t i = 0; i < out.size(); i += 2) l = std::max(l, out[i]), r = std::max(r, out[i + 1]);
    EXPECT_NEAR(l, c.left, 0.002) << c.where.x << "," << c.where.z;
    EXPECT_NEAR(r, c.right, 0.002) << c.where.x << "," << c.where.z;
  }
}

TEST(Mixer, DestroyedSourceFadesAndDisabledSourceStops) {
  Mix mix;
  AudioSource& a = mix.Source(Constant(1, 0.5f));
  AudioSource& b = mix.Source(Constant(1, 0.25f));
  a.Play();
  b.Play();
  // Deactivating the object has to silence this one-shot too, not only the main clip.
  b.PlayOneShot(Constant(1, 0.25f));
  mix.Render(0.05);
  mix.world.Destroy(a.gameObject());
  b.gameObject().SetActive(false);
  mix.world.Frame();
  EXPECT_FALSE(b.isPlaying());
  EXPECT_EQ(Peak(mix.Render(0.05), AudioSystem::kFadeSeconds + 0.001), 0.0f);
  EXPECT_EQ(mix.sys.voiceCount(), 0);
}

// Sources with nothing to play drop out of the per-frame work; one the game clock has ended but
// the device still plays keeps following its fields until its voice is done.
TEST(Mixer, IdleSourcesLeaveTheFrameWorkUntilTheirSoundIsOver) {
  Mix mix;
  for (int i = 0; i < 50; ++i) mix.Source(Constant(1, 0.5f));
  AudioSource& s = mix.Source(Constant(0.1f, 0.5f));
  mix.world.Frame();
  EXPECT_EQ(mix.sys.busySourceCount(), 0u);

  mix.Render(0.01);  // a device is pulling
  s.Play();
  // Game time passes the 0.1 s clip while no block is rendered, so the source has ended for the
  // game but its voice has yet to sound.
  mix.world.RunFor(0.2);
  EXPECT_FALSE(s.isPlaying()) << "ended on the game clock";
  EXPECT_EQ(mix.sys.busySourceCount(), 1u) << "the device has not started it yet";
  EXPECT_NEAR(Peak(mix.Render(0.05)), 0.5f, 1e-4) << "heard from its first sample";
  s.volume = 0.5f;
  // The frame carries the new volume to the voice: 0.5 * 0.5 = 0.25 for the 0.05 s still to be
  // heard.
  mix.world.Frame();
  const auto rest = mix.Render(0.1);
  EXPECT_NEAR(Peak(rest, 0.01, 0.04), 0.25f, 1e-3) << "a volume change still reaches the playing voice";
  EXPECT_NEAR(SoundingFor(rest), 0.05, 0.002);
  mix.world.Frame();
  EXPECT_EQ(mix.sys.busySourceCount(), 0u);

  s.PlayOneShot(Constant(0.05f, 0.25f));
  EXPECT_EQ(mix.sys.busySourceCount(), 1u);
  // The source's volume of 0.5 scales one-shots as well: 0.25 * 0.5 = 0.125.
  EXPECT_NEAR(Peak(mix.Render(0.1)), 0.125f, 1e-4);
  mix.world.RunFor(0.1);
  EXPECT_EQ(mix.sys.busySourceCount(), 0u);
}

// The device thread mixes while the game plays, stops and destroys sources.
TEST(Mixer, MixingOnAnotherThreadWhileTheGameChangesSources) {
  Mix mix;
  auto clip = Tone(0.05f);
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0}, loud{0}, broken{0};
  std::thread device([&] {
    std::vector<float> buf(256 * 2);
    while (!done) {
      // The buffer is reused without clearing, so MixInto must overwrite it; adding to it would
      // pile up from block to block.
      mix.sys.MixInto(buf.data(), 256, kRate);
      float peak = 0;
      bool finite = true;
      for (float v : buf) {
        finite = finite && std::isfinite(v);
        peak = std::max(peak, std::abs(v));
      }
      ++blocks;
      // Overlapping tones of 0.5 can sum past 1, so this also requires the mixer to hold its
      // output within full scale.
      if (!finite || peak > 1.0f) ++broken;
      if (peak > 0.05f) ++loud;
    }
  });
  std::vector<GameObject*> kept;
  for (int i = 0; i < 400; ++i) {
    AudioSource& s = mix.Source(clip);
    s.Play();
    s.PlayOneShot(clip);
    // The two remainders combine differently over six rounds: i = 0 is stopped and destroyed, 1 is
    // left playing, 2 is destroyed while playing, 3 is stopped but kept.
    if (i % 3 == 0) s.Stop();
    if (i % 2 == 0) mix.world.Destroy(s.gameObject());
    else kept.push_back(&s.gameObject());
    mix.world.Frame();
    // Let the device thread mix a block now and then, so mixing and changes really interleave
    // however the threads are scheduled (a busy machine may not run it at all otherwise).
    if (i % 20 == 0) {
      const int before = blocks.load();
      // The wait is bounded at 2000 sleeps of 100 microseconds, roughly 0.2 s, so a stalled device
      // thread cannot hang the test.
      for (int k = 0; k < 2000 && blocks.load() == before; ++k)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  done = true;
  // The thread uses mix and the counters by reference, so it must end before the totals are read,
  // before Render mixes from this thread, and before mix goes out of scope.
  device.join();
  EXPECT_GT(blocks.load(), 0);
  EXPECT_EQ(broken.load(), 0) << "samples that are not numbers or pass full scale";
  EXPECT_GT(loud.load(), 0) << "the sources playing during the run were heard";

  // Once every source is gone the mix fades to silence.
  for (GameObject* o : kept) mix.world.Destroy(*o);
  mix.world.Frame();
  const std::vector<float> after = mix.Render(0.1);
  EXPECT_EQ(Peak(after, 0.02), 0.0f);
}

}  // namespace
