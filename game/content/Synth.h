#pragma once
// The small synthesiser the game's sounds and music are made with: oscillators, noise, filters,
// envelopes and a stereo buffer. Everything is deterministic: noise comes from a seeded
// generator of our own, never from std::random distributions (their output differs between
// standard libraries).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace ash::content::synth {

inline constexpr int kRate = 48000;  // Hz, the device rate: no resampling at play time
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;

inline float MidiHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }
inline size_t Frames(double seconds) { return size_t(std::max(0.0, seconds) * kRate); }

// xorshift64*: fast, seedable, identical everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed ? seed * 0x9E3779B97F4A7C15ull : 0x2545F4914F6CDD1Dull) {}
  uint64_t Bits() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  float Uniform() { return float(Bits() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
  float Noise() { return Uniform() * 2.0f - 1.0f; }                       // [-1, 1)
  float Range(float a, float b) { return a + (b - a) * Uniform(); }

 private:
  uint64_t s_;
};

// Brown-ish noise: integrated white noise with a leak, [-1, 1] roughly.
class BrownNoise {
 public:
  float Next(Rng& rng) {
    z_ = z_ * 0.995f + rng.Noise() * 0.1f;
    return std::clamp(z_ * 1.5f, -1.0f, 1.0f);
  }

 private:
  float z_ = 0;
};

// Band-limited oscillator (polyBLEP edges). Phase in [0, 1).
class Osc {
 public:
  enum Wave { kSine, kSaw, kSquare, kTriangle };
  explicit Osc(float startPhase = 0) : phase_(startPhase) {}
  float Next(float hz, Wave wave) {
    const double dt = std::clamp(double(hz) / kRate, 0.0, 0.49);
    float v;
    switch (wave) {
      case kSine: v = std::sin(kTwoPi * float(phase_)); break;
      case kSaw: v = float(2.0 * phase_ - 1.0 - Blep(phase_, dt)); break;
      case kSquare: v = Square(dt); break;
      case kTriangle: v = float(1.0 - 4.0 * std::abs(phase_ - 0.5)); break;  // soft harmonics: no correction
      default: v = 0;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return v;
  }
  double phase() const { return phase_; }

 private:
  static double Blep(double t, double dt) {
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  }
  float Square(double dt) const {
    double v = phase_ < 0.5 ? 1.0 : -1.0;
    v += Blep(phase_, dt);
    v -= Blep(std::fmod(phase_ + 0.5, 1.0), dt);
    return float(v);
  }
  double phase_;
};

// State-variable filter (trapezoidal): stable while its cutoff moves. Outputs low, band, high.
class Svf {
 public:
  Svf() { Set(1000, 0.707f); }
  Svf(float hz, float q) { Set(hz, q); }
  void Set(float hz, float q) {
    const float g = std::tan(kPi * std::clamp(hz, 10.0f, 0.45f * kRate) / kRate);
    k_ = 1.0f / std::max(0.05f, q);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  void Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = x - k_ * v1 - v2;
  }
  float Low(float x) { return Process(x), low_; }
  float Band(float x) { return Process(x), band_; }
  float High(float x) { return Process(x), high_; }

 private:
  float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0;
  float low_ = 0, band_ = 0, high_ = 0;
};

// Envelopes; `t` in seconds since the start.
inline float Decay(float t, float seconds) { return t < 0 ? 0.0f : std::exp(-t / std::max(1e-4f, seconds)); }
inline float Attack(float t, float seconds) { return t <= 0 ? 0.0f : t >= seconds ? 1.0f : t / seconds; }
// Attack-decay-sustain held for `hold` seconds, then released.
inline float Adsr(float t, float a, float d, float s, float hold, float r) {
  if (t < 0) return 0;
  if (t < a) return t / a;
  if (t < hold) return s + (1 - s) * std::exp(-(t - a) / std::max(1e-4f, d));
  const float atRelease = hold < a ? hold / a : s + (1 - s) * std::exp(-(hold - a) / std::max(1e-4f, d));
  return atRelease * std::exp(-(t - hold) / std::max(1e-4f, r) * 3.0f);
}
// Linear ramp from a to b over [0, seconds].
inline float Ramp(float t, float seconds, float a, float b) {
  return t <= 0 ? a : t >= seconds ? b : a + (b - a) * t / seconds;
}
// tanh within 2.5 % (a Pade approximant), exact +-1 from |x| >= 3; several times faster.
inline float SoftClip(float x) {
  if (x <= -3.0f) return -1.0f;
  if (x >= 3.0f) return 1.0f;
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}
// Soft saturation with unity gain at +-1 in; harder with more `drive`.
inline float Saturate(float x, float drive) { return SoftClip(x * drive) / SoftClip(drive); }

// Stereo working buffer, interleaved.
struct Buffer {
  std::vector<float> lr;
  explicit Buffer(double seconds) : lr(Frames(seconds) * 2, 0.0f) {}
  size_t frames() const { return lr.size() / 2; }
  void Add(size_t frame, float left, float right) {
    if (frame < frames()) {
      lr[2 * frame] += left;
      lr[2 * frame + 1] += right;
    }
  }
};

// Equal-power pan gains, unity in the middle; pan in [-1, 1] (left to right).
struct Pan {
  float left = 1, right = 1;
  Pan() = default;
  explicit Pan(float pan) {
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
    left = std::cos(a) * 1.41421356f;
    right = std::sin(a) * 1.41421356f;
  }
};

// Scales to `peak` (a silent buffer stays silent).
inline void Normalize(std::vector<float>& s, float peak) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  if (p <= 0) return;
  const float g = peak / p;
  for (float& v : s) v *= g;
}
// Raised-cosine fades at both ends (seconds), against clicks at start and end.
inline void FadeEnds(std::vector<float>& s, int channels, double in, double out) {
  const size_t n = s.size() / size_t(channels);
  const size_t fi = std::min(n, Frames(in)), fo = std::min(n, Frames(out));
  for (size_t f = 0; f < fi; ++f) {
    const float g = 0.5f - 0.5f * std::cos(kPi * float(f) / float(fi));
    for (int c = 0; c < channels; ++c) s[f * size_t(channels) + size_t(c)] *= g;
  }
  for (size_t f = 0; f < fo; ++f) {
    const float g = 0.5f - 0.5f * std::cos(kPi * float(f) / float(fo));
    for (int c = 0; c < channels; ++c) s[(n - 1 - f) * size_t(channels) + size_t(c)] *= g;
  }
}
// Makes a loop out of a buffer rendered `tail` seconds longer than the loop: what rings past the
// end is added onto the start, so the seam is continuous.
inline void FoldTail(std::vector<float>& s, int channels, double loopSeconds) {
  const size_t keep = Frames(loopSeconds) * size_t(channels);
  if (s.size() <= keep) return;
  for (size_t i = keep; i < s.size(); ++i) s[(i - keep) % keep] += s[i];
  s.resize(keep);
}

inline AudioClipPtr MakeClip(const std::string& name, std::vector<float> samples, int channels) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = kRate;
  c->channels = channels;
  c->samples = std::move(samples);
  return c;
}

}  // namespace ash::content::synth
