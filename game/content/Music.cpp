// Music loops: small pieces with chords, a bass line, a melody and a beat, played by the
// synthesiser's instruments and folded into seamless loops.
#include <array>

#include "game/content/Sounds.h"
#include "game/content/Synth.h"

namespace ash::content {

using namespace synth;

namespace {

constexpr double kTail = 2.5;  // seconds rendered past the loop end, folded back onto the start
constexpr size_t kControl = 8;  // envelopes move every this many samples (0.17 ms): inaudible, cheaper

// A song in 4/4: positions are in beats from the start of the loop.
struct Song {
  float bpm;
  int bars;
  Buffer dry;
  Buffer send;  // to the room (reverb)
  Rng& rng;
  Song(float bpm_, int bars_, Rng& r)
      : bpm(bpm_), bars(bars_), dry(loopSeconds(bpm_, bars_) + kTail), send(loopSeconds(bpm_, bars_) + kTail), rng(r) {}
  static double loopSeconds(float bpm, int bars) { return double(bars) * 4.0 * 60.0 / bpm; }
  double seconds(double beats) const { return beats * 60.0 / bpm; }
  double length() const { return loopSeconds(bpm, bars); }
  // Writes one mono sample of a voice at `frame`, panned, with a share sent to the room (from
  // the other side, for width).
  void Put(size_t frame, float v, const Pan& pan, float room) {
    dry.Add(frame, v * pan.left, v * pan.right);
    if (room > 0) send.Add(frame, v * room * pan.right, v * room * pan.left);
  }
};

// A chord as MIDI notes.
using Chord = std::array<float, 3>;
Chord Triad(float root, bool minor) { return {root, root + (minor ? 3.0f : 4.0f), root + 7.0f}; }

// --- instruments; `at` and `beats` in beats, `note` in MIDI numbers, `vel` [0, 1] ---

// Warm pad: two detuned saws a side through a soft low-pass, slow attack and release.
void Pad(Song& s, double at, double beats, const Chord& chord, float vel, float cutoff = 1100) {
  const double hold = s.seconds(beats);
  const size_t start = Frames(s.seconds(at)), n = Frames(hold + 1.2);
  for (size_t k = 0; k < chord.size(); ++k) {
    const float hz = MidiHz(chord[k]);
    Osc a(s.rng.Uniform()), b(s.rng.Uniform());
    Svf fa(cutoff, 0.6f), fb(cutoff, 0.6f);
    const float pan = -0.5f + 0.5f * float(k);
    float env = 0;
    for (size_t i = 0; i < n; ++i) {
      const float t = float(i) / kRate;
      if (i % kControl == 0) env = Adsr(t, 0.5f, 1.0f, 0.8f, float(hold), 0.8f) * vel * 0.22f;
      const float l = fa.Low(a.Next(hz * 0.996f, Osc::kSaw)) * env;
      const float r = fb.Low(b.Next(hz * 1.004f, Osc::kSaw)) * env;
      s.dry.Add(start + i, l * (1 - pan * 0.5f), r * (1 + pan * 0.5f));
      s.send.Add(start + i, r * 0.5f, l * 0.5f);
    }
  }
}

// Plucked string (Karplus-Strong): a noise burst circulating in a damped delay line.
void Pluck(Song& s, double at, float note, float vel, float pan, float damping = 0.996f) {
  const float hz = MidiHz(note);
  std::vector<float> line(std::max<size_t>(2, size_t(float(kRate) / hz)));
  for (float& v : line) v = s.rng.Noise();
  const size_t start = Frames(s.seconds(at)), n = Frames(1.2);
  const Pan p(pan);
  size_t pos = 0;
  float prev = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t nextPos = pos + 1 == line.size() ? 0 : pos + 1;
    const float out = line[pos];
    line[pos] = damping * 0.5f * (out + line[nextPos]);
    pos = nextPos;
    prev = prev * 0.3f + out * 0.7f;  // takes the edge off the attack
    s.Put(start + i, prev * vel * 0.35f * (i + 2400 > n ? float(n - i) / 2400.0f : 1.0f), p, 0.35f);
  }
}

// Bell (two-operator FM), for melodies.
void Bell(Song& s, double at, float note, float vel, float pan) {
  const float hz = MidiHz(note);
  const size_t start = Frames(s.seconds(at)), n = Frames(2.5);
  Osc mod;
  double phase = 0;
  const Pan p(pan);
  float index = 0, env = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    if (i % kControl == 0) index = 2.5f * Decay(t, 0.25f), env = Decay(t, 0.8f) * Attack(t, 0.003f);
    const float m = mod.Next(hz * 3.5f, Osc::kSine) * index;
    const float v = std::sin(kTwoPi * float(phase) + m) * env;
    phase += double(hz) / kRate;
    if (phase >= 1) phase -= 1;
    s.Put(start + i, v * vel * 0.3f, p, 0.5f);
  }
}

// Bass: saw and sub sine through a low-pass that opens on each note.
void Bass(Song& s, double at, double beats, float note, float vel, float drive = 1.5f, float bright = 1.0f) {
  const float hz = MidiHz(note);
  const double hold = s.seconds(beats) * 0.9;
  const size_t start = Frames(s.seconds(at)), n = Frames(hold + 0.15);
  Osc saw, sub;
  Svf f(400, 1.2f);
  float env = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    if (i % 32 == 0) f.Set((180 + 1400 * bright * Decay(t, 0.08f)), 1.2f);
    if (i % kControl == 0) env = Adsr(t, 0.004f, 0.2f, 0.7f, float(hold), 0.05f);
    const float v = f.Low(saw.Next(hz, Osc::kSaw)) * 0.7f + sub.Next(hz, Osc::kSine) * 0.6f;
    s.Put(start + i, Saturate(v * env, drive) * vel * 0.45f, Pan(), 0.0f);
  }
}

// Lead: square with vibrato through a resonant low-pass.
void Lead(Song& s, double at, double beats, float note, float vel, float pan) {
  const float hz = MidiHz(note);
  const double hold = s.seconds(beats) * 0.95;
  const size_t start = Frames(s.seconds(at)), n = Frames(hold + 0.3);
  Osc o, vib;
  Svf f(2200, 1.5f);
  const Pan p(pan);
  float env = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    const float v = vib.Next(5.5f, Osc::kSine) * 0.006f * Attack(t, 0.3f);
    if (i % kControl == 0) env = Adsr(t, 0.01f, 0.3f, 0.6f, float(hold), 0.1f);
    s.Put(start + i, f.Low(o.Next(hz * (1 + v), Osc::kSquare)) * env * vel * 0.2f, p, 0.4f);
  }
}

// Brass stab: saws with a filter that snaps open and closes.
void Stab(Song& s, double at, double beats, const Chord& chord, float vel) {
  const double hold = s.seconds(beats);
  const size_t start = Frames(s.seconds(at)), n = Frames(hold + 0.25);
  for (size_t k = 0; k < chord.size(); ++k) {
    const float hz = MidiHz(chord[k]);
    Osc a(s.rng.Uniform()), b(s.rng.Uniform());
    Svf f(800, 1.0f);
    const Pan p(-0.4f + 0.4f * float(k));
    float env = 0;
    for (size_t i = 0; i < n; ++i) {
      const float t = float(i) / kRate;
      if (i % 32 == 0) f.Set(500 + 3500 * Decay(t, 0.09f), 1.0f);
      if (i % kControl == 0) env = Adsr(t, 0.008f, 0.15f, 0.5f, float(hold), 0.12f);
      const float v = f.Low(a.Next(hz, Osc::kSaw) + b.Next(hz * 1.006f, Osc::kSaw)) * env;
      s.Put(start + i, Saturate(v, 1.8f) * vel * 0.16f, p, 0.3f);
    }
  }
}

// --- drums ---

void Kick(Song& s, double at, float vel) {
  const size_t start = Frames(s.seconds(at)), n = Frames(0.45);
  Osc o;
  float hz = 0, body = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    if (i % kControl == 0) hz = 45 + 110 * Decay(t, 0.03f), body = Decay(t, 0.22f);
    const float v = o.Next(hz, Osc::kSine) * body + (i < 480 ? s.rng.Noise() * Decay(t, 0.002f) * 0.3f : 0.0f);
    s.Put(start + i, Saturate(v, 1.5f) * vel * 0.9f, Pan(), 0.0f);
  }
}
void Snare(Song& s, double at, float vel) {
  const size_t start = Frames(s.seconds(at)), n = Frames(0.3);
  Osc tone;
  Svf f(1800, 0.6f);
  const Pan p(0.1f);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    const float v = f.High(s.rng.Noise()) * Decay(t, 0.08f) * 0.7f + tone.Next(185, Osc::kSine) * Decay(t, 0.05f) * 0.6f;
    s.Put(start + i, v * vel * 0.6f, p, 0.25f);
  }
}
void Hat(Song& s, double at, float vel, bool open = false) {
  const size_t start = Frames(s.seconds(at)), n = Frames(open ? 0.35 : 0.06);
  Svf f(7500, 0.8f);
  const Pan p(0.35f);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    s.Put(start + i, f.High(s.rng.Noise()) * Decay(t, open ? 0.12f : 0.018f) * vel * 0.35f, p, 0.1f);
  }
}
void Tom(Song& s, double at, float hz, float vel) {
  const size_t start = Frames(s.seconds(at)), n = Frames(0.5);
  Osc o;
  const Pan p((hz - 120) / 120);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    const float v = o.Next(hz * (1 + 0.5f * Decay(t, 0.04f)), Osc::kSine) * Decay(t, 0.18f);
    s.Put(start + i, v * vel * 0.7f, p, 0.2f);
  }
}
void Crash(Song& s, double at, float vel) {
  const size_t start = Frames(s.seconds(at)), n = Frames(2.0);
  Svf f(5000, 0.5f);
  Osc ring;
  const Pan p(-0.3f);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    const float v = f.High(s.rng.Noise()) * (1 + 0.3f * ring.Next(3300, Osc::kSine)) * Decay(t, 0.55f);
    s.Put(start + i, v * vel * 0.3f, p, 0.3f);
  }
}

// Small room: four combs and two all-passes a side (a cut-down classic design).
void Room(Song& s, float wet) {
  static constexpr int kCombs[2][4] = {{1557, 1617, 1491, 1422}, {1580, 1640, 1514, 1445}};
  static constexpr int kPasses[2][2] = {{556, 441}, {579, 464}};
  const size_t n = s.send.frames();
  for (int ch = 0; ch < 2; ++ch) {
    std::vector<std::vector<float>> comb(4), pass(2);
    std::array<size_t, 4> ci{};
    std::array<size_t, 2> pi{};
    std::array<float, 4> damp{};
    for (int k = 0; k < 4; ++k) comb[size_t(k)].assign(size_t(kCombs[ch][k]), 0.0f);
    for (int k = 0; k < 2; ++k) pass[size_t(k)].assign(size_t(kPasses[ch][k]), 0.0f);
    for (size_t i = 0; i < n; ++i) {
      const float x = s.send.lr[2 * i + size_t(ch)] * 0.25f;
      float y = 0;
      for (size_t k = 0; k < 4; ++k) {
        float& cell = comb[k][ci[k]];
        const float out = cell;
        damp[k] = out * 0.7f + damp[k] * 0.3f;
        cell = x + damp[k] * 0.80f;
        if (++ci[k] == comb[k].size()) ci[k] = 0;
        y += out;
      }
      for (size_t k = 0; k < 2; ++k) {
        float& cell = pass[k][pi[k]];
        const float buf = cell;
        cell = y + buf * 0.5f;
        y = buf - y;
        if (++pi[k] == pass[k].size()) pi[k] = 0;
      }
      s.dry.lr[2 * i + size_t(ch)] += y * wet;
    }
  }
}

std::vector<float> Finish(Song& s, float room, float peak) {
  Room(s, room);
  std::vector<float> out = std::move(s.dry.lr);
  // Block DC (one-pole high-pass near 10 Hz) before folding, so the fold stays continuous.
  for (int ch = 0; ch < 2; ++ch) {
    float x1 = 0, y1 = 0;
    for (size_t i = size_t(ch); i < out.size(); i += 2) {
      const float y = out[i] - x1 + 0.9987f * y1;
      x1 = out[i];
      out[i] = y1 = y;
    }
  }
  FoldTail(out, 2, s.length());
  for (float& v : out) v = Saturate(v, 1.2f);
  Normalize(out, peak);
  return out;
}

constexpr float kMusicPeak = 0.7f;  // music sits under the effects

// --- the pieces ---

// Menu: A minor, slow and uneasy. Pad chords, a plucked arpeggio, a soft pulse; a bell tune in
// the second half.
std::vector<float> MenuTheme(Rng& rng) {
  Song s(84, 8, rng);
  const float roots[8] = {57, 53, 48, 55, 57, 53, 50, 52};  // Am F C G Am F Dm E
  const bool minor[8] = {true, false, false, false, true, false, true, false};
  static constexpr int kArp[8] = {0, 1, 2, 1, 3, 2, 1, 2};
  for (int bar = 0; bar < 8; ++bar) {
    const double b0 = bar * 4.0;
    const Chord c = Triad(roots[bar], minor[bar]);
    Pad(s, b0, 4, c, 0.8f, 900);
    for (int e = 0; e < 8; ++e) {
      const int idx = kArp[e];
      const float note = idx == 3 ? c[0] + 12 : c[size_t(idx)];
      Pluck(s, b0 + e * 0.5, note + 12, e == 0 ? 0.9f : 0.6f, e % 2 ? 0.35f : -0.35f);
    }
    Bass(s, b0, 2, roots[bar] - 24, 0.7f, 1.2f, 0.4f);
    Bass(s, b0 + 2, 2, roots[bar] - 24 + (bar % 2 ? 7.0f : 0.0f), 0.6f, 1.2f, 0.4f);
    Kick(s, b0, 0.55f);
    Kick(s, b0 + 2, 0.45f);
    if (bar % 4 == 3) Kick(s, b0 + 3.5, 0.35f);
    for (int e = 1; e < 8; e += 2) Hat(s, b0 + e * 0.5, 0.25f);
  }
  // Tune over bars 5-8: (beat, note, length)
  const float tune[][3] = {{16, 76, 1.5f}, {17.5f, 74, 0.5f}, {18, 72, 2},   {20, 72, 1.5f}, {21.5f, 71, 0.5f},
                           {22, 69, 2},    {24, 76, 1},     {25, 77, 1},   {26, 76, 1},    {27, 74, 1},
                           {28, 71, 2},    {30, 68, 2}};
  for (const auto& n : tune) Bell(s, n[0], n[1], 0.6f, 0.2f);
  return Finish(s, 0.5f, kMusicPeak);
}

// Level: D minor, driving. Eighth-note bass, rock beat, pad and a square-wave riff; a tom fill
// leads back to the top.
std::vector<float> LevelTheme(Rng& rng) {
  Song s(118, 8, rng);
  const float roots[4] = {50, 46, 48, 45};  // Dm Bb C A
  const bool minor[4] = {true, false, false, false};
  for (int bar = 0; bar < 8; ++bar) {
    const double b0 = bar * 4.0;
    const float root = roots[bar % 4];
    Pad(s, b0, 4, Triad(root + 12, minor[bar % 4]), 0.55f, 1400);
    for (int e = 0; e < 8; ++e) Bass(s, b0 + e * 0.5, 0.5, root - 12 + (e % 4 == 3 ? 12.0f : 0.0f), 0.8f, 2.0f, 0.8f);
    Kick(s, b0, 0.9f);
    Kick(s, b0 + 2, 0.85f);
    Kick(s, b0 + 2.5, 0.6f);
    Snare(s, b0 + 1, 0.8f);
    if (bar == 7) {
      Snare(s, b0 + 3, 0.7f);
      Tom(s, b0 + 3.25, 200, 0.8f);
      Tom(s, b0 + 3.5, 150, 0.8f);
      Tom(s, b0 + 3.75, 110, 0.9f);
    } else {
      Snare(s, b0 + 3, 0.8f);
    }
    for (int e = 0; e < 8; ++e) Hat(s, b0 + e * 0.5, e % 2 ? 0.35f : 0.5f, e == 7 && bar % 2 == 1);
  }
  // Riff over bars 5-8.
  const float riff[][3] = {{16, 74, 0.5f}, {16.5f, 77, 0.5f}, {17, 81, 1},    {18, 79, 0.5f}, {18.5f, 77, 0.5f},
                           {19, 76, 1},    {20, 74, 0.5f},    {20.5f, 77, 0.5f}, {21, 82, 1}, {22, 81, 2},
                           {24, 79, 0.5f}, {24.5f, 77, 0.5f}, {25, 76, 1},    {26, 72, 1},    {27, 76, 1},
                           {28, 73, 1.5f}, {29.5f, 76, 0.5f}, {30, 81, 2}};
  for (const auto& n : riff) Lead(s, n[0], n[2], n[1], 0.8f, 0.15f);
  Crash(s, 0, 0.6f);
  return Finish(s, 0.35f, kMusicPeak);
}

// Boss: E minor with the flat second, fast and heavy. Sixteenth-note bass, brass stabs,
// double kick in the second half, crashes and a tom roll.
std::vector<float> BossTheme(Rng& rng) {
  Song s(144, 8, rng);
  const float roots[8] = {52, 53, 52, 53, 48, 50, 47, 47};  // Em F Em F C D B B
  const bool minor[8] = {true, false, true, false, false, false, false, false};
  for (int bar = 0; bar < 8; ++bar) {
    const double b0 = bar * 4.0;
    const float root = roots[bar];
    const Chord c = Triad(root + 12, minor[bar]);
    Stab(s, b0, 1, c, 0.9f);
    Stab(s, b0 + 1.5, 0.5, c, 0.7f);
    Stab(s, b0 + 3, 1, c, 0.6f);
    Pad(s, b0, 4, Triad(root, minor[bar]), 0.5f, 700);
    for (int q = 0; q < 16; ++q) Bass(s, b0 + q * 0.25, 0.25, root - 24 + (q % 8 == 6 ? 12.0f : 0.0f), 0.75f, 3.0f, 1.0f);
    if (bar < 4) {
      Kick(s, b0, 1.0f);
      Kick(s, b0 + 1.5, 0.8f);
      Kick(s, b0 + 2, 0.9f);
    } else {
      for (int e = 0; e < 8; ++e) Kick(s, b0 + e * 0.5, e % 2 ? 0.65f : 0.9f);
    }
    Snare(s, b0 + 1, 0.9f);
    Snare(s, b0 + 3, 0.9f);
    for (int q = 0; q < 8; ++q) Hat(s, b0 + q * 0.5 + 0.25, 0.3f);
    if (bar == 0 || bar == 4) Crash(s, b0, 0.8f);
  }
  for (int q = 0; q < 8; ++q) Tom(s, 30 + q * 0.25, 220 - q * 15.0f, 0.8f);
  return Finish(s, 0.3f, kMusicPeak);
}

}  // namespace

const std::vector<MusicRecipe>& MusicRecipes() {
  static const std::vector<MusicRecipe> recipes = {
      {"music_menu", MenuTheme},
      {"music_level", LevelTheme},
      {"music_boss", BossTheme},
  };
  return recipes;
}

}  // namespace ash::content
