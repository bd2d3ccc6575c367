// Sound effects: weapons, zombies, bodies and the interface. Each recipe renders mono samples
// at 48 kHz from its own seeded generator; the registry normalises them.
#include "game/content/Sounds.h"

#include "game/content/Synth.h"

namespace ash::content {

using namespace synth;

namespace {

using Samples = std::vector<float>;

// Time comes from the sample index, not from a running sum, so rounding errors do not pile up over
// a long clip.
float Time(size_t i) { return float(i) / float(kRate); }

// --- building blocks ---

// A gunshot: a sharp crack (band-passed noise), a body thump (falling sine), a mechanical click
// at the start and a short room tail.
struct ShotRecipe {
  // Lengths and decays are in seconds, frequencies in Hz. The defaults are the pistol, which
  // passes this struct untouched, and the other guns change only some fields. A new default
  // therefore also alters them: the rifle, for one, inherits tailGain 0.25 and drive 2.5.
  float seconds = 0.4f;
  float crackHz = 1800, crackQ = 0.9f, crackDecay = 0.025f, crackGain = 1.0f;
  // thumpDecay shapes only the loudness of the thump; the speed of its pitch fall is fixed inside
  // Shot.
  float thumpFrom = 150, thumpTo = 55, thumpDecay = 0.06f, thumpGain = 0.8f;
  float tailDecay = 0.12f, tailGain = 0.25f, tailHz = 900;
  float drive = 2.5f;
};
Samples Shot(const ShotRecipe& r, Rng& rng) {
  Samples out(Frames(r.seconds));
  Svf crack(r.crackHz, r.crackQ), tail(r.tailHz, 0.7f);
  Osc thump;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    // One noise sample feeds the crack, the click and the tail, so they sound like a single event
    // and the generator advances once per frame.
    const float n = rng.Noise();
    float v = crack.Band(n) * Decay(t, r.crackDecay) * r.crackGain * 2.0f;
    v += n * Decay(t, 0.002f) * 0.6f;  // the click of the action
    // Pitch closes the gap between the two ends with a 0.03 s decay: by default it starts 95 Hz
    // above thumpTo, at 150 Hz, and sinks towards 55 Hz.
    const float hz = r.thumpTo + (r.thumpFrom - r.thumpTo) * Decay(t, 0.03f);
    v += thump.Next(hz, Osc::kSine) * Decay(t, r.thumpDecay) * r.thumpGain;
    // The tail fades in over 10 ms and its decay is timed from the end of that fade, so the room
    // answers after the crack instead of blurring it.
    v += tail.Low(n) * Decay(t - 0.01f, r.tailDecay) * Attack(t, 0.01f) * r.tailGain * 2.0f;
    // Saturating the sum rather than each layer lets the loud crack squash the thump and tail
    // beneath it.
    out[i] = Saturate(v, r.drive);
  }
  return out;
}

// A throat: a buzzing source (saw with jitter and a rough flutter) through three formants,
// with breath noise. f0 moves from `f0Start` to `f0Peak` (at `peakAt` of the length) to `f0End`.
struct VoiceRecipe {
  // Both attack and release must fit inside this length, since Voice places the release against
  // the end of the clip.
  float seconds = 1.2f;
  // peakAt is a fraction of the length, not a time: 0.4 of 1.2 s puts the peak at 0.48 s.
  float f0Start = 80, f0Peak = 95, f0End = 70, peakAt = 0.4f;
  float jitter = 0.08f;     // relative pitch wobble
  float roughness = 0.6f;   // [0, 1] depth of the flutter
  float flutterHz = 28;     // rate of the flutter
  // Formants and gains pair up by index. These are centre frequencies before the jaw movement,
  // which shifts all three by the same factor.
  float formants[3] = {500, 1000, 2400};
  float formantGains[3] = {1.0f, 0.6f, 0.25f};
  float formantQ = 6;
  // At 0.15 a 500 Hz formant swings between about 425 and 575 Hz.
  float formantSweep = 0.15f;  // relative jaw movement
  float breath = 0.3f;
  float attack = 0.08f, release = 0.3f;
  float drive = 2.0f;
};
// The random draws happen in a fixed order: jaw phase, jaw rate, then two noise values per sample.
// Adding or moving a draw changes the rest of the clip, and also whatever the caller renders
// afterwards from the same generator.
Samples Voice(const VoiceRecipe& r, Rng& rng) {
  Samples out(Frames(r.seconds));
  Osc source, flutter, jaw(rng.Uniform());
  Svf formant[3];
  Svf wobble(6, 0.5f);  // low-passed noise drives the jitter
  const float jawHz = rng.Range(1.5f, 3.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    const float u = t / r.seconds;
    // Two straight lines meet at the peak. With the defaults, u = 0.7 is halfway down the second
    // one: 95 - 25 * 0.3 / 0.6 = 82.5 Hz.
    const float f0 = u < r.peakAt ? r.f0Start + (r.f0Peak - r.f0Start) * (u / r.peakAt)
                                  : r.f0Peak + (r.f0End - r.f0Peak) * ((u - r.peakAt) / (1 - r.peakAt));
    // A 6 Hz low-pass leaves very little of the noise's level, so the factor of 8 lifts the wobble
    // back to a useful size.
    const float wob = wobble.Low(rng.Noise()) * 8.0f;
    const float hz = f0 * (1.0f + r.jitter * wob);
    float buzz = source.Next(hz, Osc::kSaw);
    // The same wobble bends the flutter rate, so pitch and roughness drift together. The sine is
    // moved to [0, 1] to serve as a gain.
    const float fl = 0.5f + 0.5f * flutter.Next(r.flutterHz * (1.0f + 0.3f * wob), Osc::kSine);
    // Squaring makes the dips longer than the peaks. At roughness 0.6 the gain runs from 0.4 to 1,
    // and a mid-cycle fl of 0.5 gives 0.4 + 0.6 * 0.25 = 0.55.
    buzz *= 1.0f - r.roughness + r.roughness * fl * fl;
    // Breath joins after the flutter, so it keeps flowing while the buzz dips, yet still passes
    // through the formants.
    const float excitation = buzz + rng.Noise() * r.breath;
    // Retuning filters is costly, so it happens every 32 samples. The jaw oscillator advances only
    // here, hence its rate times 32 to keep real time; change both numbers together. Sample 0 is
    // included because the filters have no tuning from the recipe before this.
    if (i % 32 == 0) {
      const float j = 1.0f + r.formantSweep * jaw.Next(jawHz * 32, Osc::kSine);
      for (int k = 0; k < 3; ++k) formant[k].Set(r.formants[k] * j, r.formantQ);
    }
    float v = 0;
    for (int k = 0; k < 3; ++k) v += formant[k].Band(excitation) * r.formantGains[k];
    // The release is an attack run on shifted time and subtracted from 1. By default it starts at
    // 1.2 - 0.3 = 0.9 s and reaches silence as the clip ends.
    const float env = Attack(t, r.attack) * (1.0f - Attack(t - (r.seconds - r.release), r.release));
    // The envelope goes in before the saturation, so the voice distorts most when loud and cleans
    // up as it fades.
    out[i] = Saturate(v * env * 1.5f, r.drive);
  }
  return out;
}

// Noise through a band-pass whose centre moves from `fromHz` to `toHz`.
Samples Swept(float seconds, float fromHz, float toHz, float q, float attack, float decay, Rng& rng) {
  Samples out(Frames(seconds));
  Svf f(fromHz, q);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    // The centre moves by equal ratios in equal times, which the ear hears as an even glide: from
    // 300 to 2200 Hz it passes about 812 Hz halfway. Both frequencies must be above zero.
    if (i % 32 == 0) f.Set(fromHz * std::pow(toHz / fromHz, std::min(1.0f, t / seconds)), q);
    out[i] = f.Band(rng.Noise()) * Attack(t, attack) * Decay(t - attack, decay);
  }
  return out;
}

// Adds one clip into another from a given time, without limiting the sum; callers saturate
// afterwards where they want that. The two vectors must be different objects, because growing
// `into` would change `add` as well.
void Mix(Samples& into, const Samples& add, float gain, double atSeconds = 0) {
  const size_t at = Frames(atSeconds);
  // Grows the target with silence when the added clip runs past its end, and never shortens it, so
  // a recipe's initial length is only a minimum.
  if (into.size() < at + add.size()) into.resize(at + add.size(), 0.0f);
  for (size_t i = 0; i < add.size(); ++i) into[at + i] += add[i] * gain;
}

// A dull impact on the ground or a body: a low thud and a short gritty noise.
Samples Thud(float seconds, float hz, float thudDecay, float gritHz, float gritDecay, float gritGain, Rng& rng) {
  Samples out(Frames(seconds));
  Osc o;
  Svf grit(gritHz, 0.8f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    // The pitch starts near 1.8 times `hz` and drops within a few hundredths of a second, which
    // gives the hit its punch: a 70 Hz footstep begins near 126 Hz.
    const float f = hz * (1.0f + 0.8f * Decay(t, 0.015f));
    out[i] = o.Next(f, Osc::kSine) * Decay(t, thudDecay) + grit.Low(rng.Noise()) * Decay(t, gritDecay) * gritGain;
  }
  return out;
}

// A struck metal part: a few inharmonic partials ringing out.
Samples Metal(float seconds, float baseHz, float decay, Rng& rng) {
  // The ratios are not whole numbers, so the partials do not fuse into one musical note.
  static constexpr float kRatios[] = {1.0f, 2.76f, 5.40f, 8.93f};
  Samples out(Frames(seconds));
  Osc partials[4];
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    float v = rng.Noise() * Decay(t, 0.003f) * 0.8f;
    // Higher partials are both quieter and shorter: the fourth has a quarter of the first one's
    // level and decay time.
    for (int k = 0; k < 4; ++k)
      v += partials[k].Next(baseHz * kRatios[k], Osc::kSine) * Decay(t, decay / (1.0f + k)) / (1.0f + k);
    out[i] = v;
  }
  return out;
}

// --- weapons ---

Samples Pistol(Rng& rng) { return Shot(ShotRecipe{}, rng); }
// Shorter and brighter than the pistol, with a higher crack and a lighter, faster thump.
Samples Rifle(Rng& rng) {
  ShotRecipe r;
  r.seconds = 0.35f;
  r.crackHz = 2600;
  r.crackDecay = 0.018f;
  r.thumpFrom = 180, r.thumpTo = 70, r.thumpDecay = 0.04f, r.thumpGain = 0.6f;
  r.tailDecay = 0.09f;
  r.tailHz = 1400;
  return Shot(r, rng);
}
// Heavier than the pistol: a lower, broader crack, a deeper and louder thump and more saturation,
// in a shorter clip.
Samples MachineGun(Rng& rng) {
  ShotRecipe r;
  r.seconds = 0.3f;
  r.crackHz = 1500, r.crackQ = 0.7f, r.crackDecay = 0.03f;
  r.thumpFrom = 130, r.thumpTo = 48, r.thumpDecay = 0.07f, r.thumpGain = 1.0f;
  r.tailDecay = 0.08f, r.tailGain = 0.3f;
  r.drive = 3.5f;
  return Shot(r, rng);
}
Samples Rocket(Rng& rng) {
  // Ignition pop, then the motor's hiss rising as it leaves, over a low rumble.
  Samples out = Swept(1.3f, 300, 2200, 1.2f, 0.05f, 0.5f, rng);
  BrownNoise rumble;
  Svf low(180, 0.7f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    out[i] = out[i] * 1.6f + low.Low(rumble.Next(rng)) * Decay(t, 0.4f) * 1.2f;
  }
  ShotRecipe pop;
  pop.seconds = 0.3f;
  pop.crackHz = 900, pop.crackDecay = 0.03f;
  pop.thumpFrom = 110, pop.thumpTo = 40, pop.thumpDecay = 0.1f;
  Mix(out, Shot(pop, rng), 0.9f);
  // Runs after the pop is mixed in, so ignition and motor are squeezed together into one sound.
  for (float& v : out) v = Saturate(v, 1.5f);
  return out;
}
// The flamethrower's steady roar; loops (both ends fade into each other).
Samples FlameLoop(Rng& rng) {
  const float seconds = 2.0f, overlap = 0.25f;
  // Renders 2.25 s; the last 0.25 s exists only to be blended into the start.
  Samples out(Frames(seconds + overlap));
  BrownNoise roar;
  // The 60 Hz high-pass removes the slow drift of the brown noise, which would otherwise use up
  // headroom in the saturation.
  Svf body(420, 0.8f), hiss(3200, 1.0f), dc(60, 0.7f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    // The flutter runs a whole number of cycles in the loop (6 in 2 s), so it joins too.
    const float b = dc.High(body.Low(roar.Next(rng))) * (0.8f + 0.2f * std::sin(kTwoPi * 3.0f * t));
    const float h = hiss.Band(rng.Noise()) * 0.25f;
    // A chance of 0.0015 per sample at 48 kHz makes about 72 crackles a second.
    const float crackle = rng.Uniform() < 0.0015f ? rng.Noise() * 0.9f : 0.0f;
    out[i] = Saturate(b * 1.6f + h + crackle, 1.2f);
  }
  // Cross-fade the overlap onto the start so the loop has no seam.
  const size_t loop = Frames(seconds), tail = out.size() - loop;
  // At i = 0 the result is exactly out[loop], the sample that was rendered right after the last
  // one kept, so the wrap is continuous. By the end of the fade the original start has taken over.
  // Working in place is fine because the overlap is shorter than the loop, so no tail sample is
  // overwritten before it is read.
  for (size_t i = 0; i < tail; ++i) {
    const float g = float(i) / float(tail);
    out[i] = out[i] * g + out[loop + i] * (1 - g);
  }
  out.resize(loop);
  return out;
}
Samples Flame(Rng& rng) {
  // A burst of fire: a whoosh opening up and dying down.
  Samples out(Frames(0.9f));
  BrownNoise roar;
  Svf f(300, 0.9f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    // The cutoff climbs from 300 towards 2500 Hz in 0.12 s, then falls back, so the fire brightens
    // and dulls along with its loudness.
    if (i % 32 == 0) f.Set(300 + 2200 * Attack(t, 0.12f) * Decay(t - 0.12f, 0.3f), 0.9f);
    out[i] = (f.Low(roar.Next(rng)) * 2.0f + f.Band(rng.Noise()) * 0.4f) * Attack(t, 0.04f) * Decay(t - 0.1f, 0.28f);
  }
  return out;
}
Samples Explosion(Rng& rng) {
  Samples out(Frames(2.6f));
  BrownNoise rumble;
  Svf f(3000, 0.7f);
  Osc boom;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    // The cutoff drops from about 3300 Hz towards 120 Hz, leaving only the rumble late in the
    // clip.
    if (i % 32 == 0) f.Set(120 + 3200 * Decay(t, 0.25f), 0.7f);
    float v = f.Low(rng.Noise() * 0.6f + rumble.Next(rng)) * Decay(t, 0.7f) * 2.5f;
    // The boom slides from about 88 Hz down to 28 Hz.
    v += boom.Next(28 + 60 * Decay(t, 0.12f), Osc::kSine) * Decay(t, 0.45f) * 1.4f;
    v += rng.Noise() * Decay(t, 0.006f);  // the blast front
    // Falling debris: sparse clicks in the first second.
    if (t > 0.2f && t < 1.4f && rng.Uniform() < 0.002f) v += rng.Noise() * 0.5f * Decay(t, 0.6f);
    out[i] = Saturate(v, 2.5f);
  }
  return out;
}
Samples Reload(Rng& rng) {
  // Magazine out, magazine in, slide.
  Samples out(Frames(0.7f));
  Mix(out, Metal(0.15f, 1900, 0.04f, rng), 0.6f, 0.0);
  // The thud leads the metal click by 20 ms, so the two read as one magazine being seated.
  Mix(out, Thud(0.12f, 220, 0.02f, 2500, 0.015f, 0.5f, rng), 0.5f, 0.28);
  Mix(out, Metal(0.2f, 1400, 0.05f, rng), 0.9f, 0.3);
  Mix(out, Swept(0.12f, 2500, 5000, 1.5f, 0.01f, 0.04f, rng), 1.5f, 0.5);
  // This part ends at 0.58 + 0.15 = 0.73 s, so Mix stretches the clip slightly beyond its initial
  // 0.7 s.
  Mix(out, Metal(0.15f, 2300, 0.04f, rng), 0.7f, 0.58);
  return out;
}
Samples DryFire(Rng& rng) { return Metal(0.12f, 2600, 0.02f, rng); }
Samples ImpactFlesh(Rng& rng) {
  Samples out = Thud(0.25f, 90, 0.04f, 700, 0.06f, 1.4f, rng);
  Mix(out, Swept(0.15f, 900, 300, 2.0f, 0.005f, 0.05f, rng), 1.5f);
  return out;
}
Samples ImpactHard(Rng& rng) {
  Samples out = Thud(0.3f, 160, 0.02f, 4000, 0.03f, 1.0f, rng);
  Mix(out, Metal(0.3f, 3100, 0.08f, rng), 0.5f, 0.005);
  return out;
}

// --- zombies ---

VoiceRecipe Growl(int variant, Rng& rng) {
  VoiceRecipe r;
  static constexpr float kF0[] = {78, 92, 66};
  static constexpr float kVowels[3][3] = {{450, 850, 2300}, {550, 1050, 2500}, {380, 750, 2200}};
  // Keeps the table index in range for variants of zero and above; a negative variant would give a
  // negative index.
  const int v = variant % 3;
  r.seconds = 1.3f + 0.2f * float(v);
  // The three ranges do not overlap, so every growl rises and then falls below its start, whatever
  // is drawn. Variant 0 starts at 70 to 78 Hz, peaks at 90 to 101 Hz and ends at 59 to 66 Hz.
  r.f0Start = kF0[v] * rng.Range(0.9f, 1.0f);
  r.f0Peak = kF0[v] * rng.Range(1.15f, 1.3f);
  r.f0End = kF0[v] * rng.Range(0.75f, 0.85f);
  r.peakAt = rng.Range(0.25f, 0.5f);
  for (int k = 0; k < 3; ++k) r.formants[k] = kVowels[v][k];
  r.roughness = 0.7f;
  r.flutterHz = rng.Range(22, 34);
  r.release = 0.4f;
  return r;
}
// With the pause included, variants 0, 1 and 2 last 1.65, 2.0 and 2.35 s, so growls looping side
// by side drift out of step.
Samples ZombieGrowl(int variant, Rng& rng) {
  Samples out = Voice(Growl(variant, rng), rng);
  // A pause after the growl, so that the looped growl breathes.
  out.resize(out.size() + Frames(0.35 + 0.15 * variant), 0.0f);
  return out;
}
Samples AttackGrowl(Rng& rng) {
  // Of Growl's random values only the flutter rate survives, next to its fixed roughness; pitch
  // and timing are replaced below. The replaced draws still advance the generator, and so affect
  // the noise in Voice.
  VoiceRecipe r = Growl(1, rng);
  r.seconds = 0.8f;
  r.f0Start = 110, r.f0Peak = 170, r.f0End = 90, r.peakAt = 0.3f;
  r.formants[0] = 650, r.formants[1] = 1150, r.formants[2] = 2600;
  r.attack = 0.03f, r.release = 0.25f, r.drive = 3.0f;
  return Voice(r, rng);
}
Samples Scream(Rng& rng) {
  VoiceRecipe r;
  r.seconds = 1.0f;
  r.f0Start = 260, r.f0Peak = 470, r.f0End = 300, r.peakAt = 0.25f;
  r.jitter = 0.05f, r.roughness = 0.45f, r.flutterHz = 40;
  r.formants[0] = 800, r.formants[1] = 1300, r.formants[2] = 2900;
  r.formantGains[1] = 0.8f, r.formantGains[2] = 0.5f;
  r.formantQ = 5, r.breath = 0.5f, r.attack = 0.02f, r.release = 0.35f, r.drive = 3.5f;
  return Voice(r, rng);
}
Samples Die(Rng& rng) {
  VoiceRecipe r;
  r.seconds = 1.6f;
  // The pitch peaks at 0.15 * 1.6 = 0.24 s and spends the remaining 1.36 s sinking from 150 to 50
  // Hz.
  r.f0Start = 140, r.f0Peak = 150, r.f0End = 50, r.peakAt = 0.15f;
  r.roughness = 0.8f, r.flutterHz = 18, r.breath = 0.5f;
  r.formants[0] = 420, r.formants[1] = 800, r.formants[2] = 2200;
  r.release = 0.7f;
  return Voice(r, rng);
}
Samples Footstep(Rng& rng) { return Thud(0.28f, 70, 0.05f, 1600, 0.035f, 0.8f, rng); }
Samples Blow(Rng& rng) {
  Samples out = Thud(0.35f, 85, 0.07f, 1200, 0.03f, 1.2f, rng);
  Mix(out, Swept(0.25f, 600, 200, 2.5f, 0.005f, 0.06f, rng), 2.0f, 0.01);
  for (float& v : out) v = Saturate(v, 2.0f);
  return out;
}
Samples Jump(Rng& rng) {
  // Landing after the jump off the train: a heavy thud and gravel.
  Samples out = Thud(0.6f, 55, 0.12f, 2200, 0.12f, 0.9f, rng);
  Mix(out, Thud(0.2f, 90, 0.04f, 3000, 0.05f, 0.6f, rng), 0.5f, 0.07);
  return out;
}
Samples Crawl(Rng& rng) {
  // A body dragged over concrete: scraping that swells twice.
  Samples out(Frames(1.0f));
  Svf scrape(1100, 1.5f), cloth(400, 0.7f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    // The phase restarts every half second, so the swell peaks at 0.25 and 0.75 s and is zero at
    // the start, middle and end. Squaring softens the rise out of silence.
    const float swell = std::pow(std::sin(kPi * std::fmod(t * 2.0f, 1.0f)), 2.0f);
    const float n = rng.Noise();
    out[i] = (scrape.Band(n) * (0.6f + 0.4f * rng.Uniform()) * 1.5f + cloth.Low(n) * 0.5f) * swell;
  }
  return out;
}
Samples BossRoar(Rng& rng) {
  VoiceRecipe low;
  low.seconds = 2.3f;
  low.f0Start = 48, low.f0Peak = 72, low.f0End = 40, low.peakAt = 0.45f;
  low.roughness = 0.85f, low.flutterHz = 19, low.jitter = 0.1f;
  low.formants[0] = 380, low.formants[1] = 700, low.formants[2] = 1900;
  low.formantSweep = 0.3f, low.breath = 0.35f, low.attack = 0.15f, low.release = 0.7f, low.drive = 3.0f;
  // Copied after `low` is complete, so both layers share length, envelope and peak position and
  // move as one throat; only pitch, formants and roughness differ.
  VoiceRecipe high = low;
  high.f0Start = 150, high.f0Peak = 260, high.f0End = 120;
  high.formants[0] = 700, high.formants[1] = 1200, high.formants[2] = 2700;
  high.roughness = 0.5f;
  Samples out = Voice(low, rng);
  // This call draws fresh noise, so the upper voice wobbles independently of the lower one.
  Mix(out, Voice(high, rng), 0.45f);
  for (float& v : out) v = Saturate(v, 1.8f);
  return out;
}
Samples BossGrowl(Rng& rng) {
  VoiceRecipe r;
  r.seconds = 1.8f;
  r.f0Start = 52, r.f0Peak = 62, r.f0End = 46, r.peakAt = 0.4f;
  r.roughness = 0.85f, r.flutterHz = 17;
  r.formants[0] = 350, r.formants[1] = 650, r.formants[2] = 1800;
  r.release = 0.5f, r.drive = 2.5f;
  Samples out = Voice(r, rng);
  // Silence to breathe when repeated, as in ZombieGrowl: 1.8 s of voice becomes a 2.2 s clip.
  out.resize(out.size() + Frames(0.4), 0.0f);
  return out;
}
Samples BossHit(Rng& rng) {
  VoiceRecipe r;
  r.seconds = 0.7f;
  r.f0Start = 90, r.f0Peak = 150, r.f0End = 70, r.peakAt = 0.2f;
  r.roughness = 0.7f, r.formants[0] = 600, r.formants[1] = 1000, r.formants[2] = 2300;
  r.attack = 0.02f, r.release = 0.3f, r.drive = 3.0f;
  return Voice(r, rng);
}
Samples BossDie(Rng& rng) {
  VoiceRecipe r;
  r.seconds = 2.6f;
  r.f0Start = 95, r.f0Peak = 110, r.f0End = 30, r.peakAt = 0.12f;
  r.roughness = 0.9f, r.flutterHz = 14, r.breath = 0.45f;
  r.formants[0] = 400, r.formants[1] = 720, r.formants[2] = 2000;
  r.formantSweep = 0.25f, r.release = 1.2f, r.drive = 2.5f;
  Samples out = Voice(r, rng);
  // Starting at 2.0 s with a length of 0.8 s, the thud extends the clip from 2.6 to 2.8 s.
  Mix(out, Thud(0.8f, 45, 0.2f, 1500, 0.15f, 0.6f, rng), 0.9f, 2.0);  // the body hits the ground
  return out;
}
Samples DogBark(Rng& rng) {
  // Two barks: a sharp rise and fall with a hard attack.
  VoiceRecipe r;
  r.seconds = 0.22f;
  r.f0Start = 380, r.f0Peak = 520, r.f0End = 300, r.peakAt = 0.2f;
  r.jitter = 0.04f, r.roughness = 0.5f, r.flutterHz = 55, r.breath = 0.6f;
  r.formants[0] = 900, r.formants[1] = 1600, r.formants[2] = 3200;
  r.formantGains[1] = 0.9f, r.formantQ = 4, r.attack = 0.01f, r.release = 0.12f, r.drive = 4.0f;
  Samples out = Voice(r, rng);
  // Only the start and peak pitch drop for the second bark; the rest of the recipe carries over.
  // It begins at 0.3 s, 80 ms after the first ends, and Mix fills that gap with silence.
  r.f0Start = 350, r.f0Peak = 480;
  Mix(out, Voice(r, rng), 0.85f, 0.3);
  return out;
}

// --- interface ---

Samples UiClick(Rng& rng) {
  Samples out(Frames(0.07f));
  Osc o;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    out[i] = o.Next(1800, Osc::kSine) * Decay(t, 0.012f) + rng.Noise() * Decay(t, 0.0015f) * 0.5f;
  }
  return out;
}
// A short bright two-note chime (bell partials).
Samples Chime(std::initializer_list<float> notes, float spacing, Rng& rng) {
  // Starts empty and grows as Mix adds each note: three notes 0.09 s apart last 0.18 + 0.5 = 0.68
  // s. Nothing random is drawn, so the seed has no effect on the result.
  Samples out;
  double at = 0;
  for (float note : notes) {
    Samples n(Frames(0.5f));
    Osc carrier, mod;
    const float hz = MidiHz(note);
    for (size_t i = 0; i < n.size(); ++i) {
      const float t = Time(i);
      const float m = mod.Next(hz * 3.5f, Osc::kSine) * 2.0f * Decay(t, 0.1f);
      // Called only to advance the phase; its return value is dropped because the next line
      // computes the sine itself, with the modulation added to the phase.
      carrier.Next(hz * (1.0f + 0.02f * m), Osc::kSine);
      n[i] = std::sin(kTwoPi * float(carrier.phase()) + m) * Decay(t, 0.18f) * Attack(t, 0.002f);
    }
    Mix(out, n, 1.0f, at);
    at += spacing;
  }
  (void)rng;
  return out;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Entries without a number take the default in SoundRecipe. The growl names count
// from 1 while their variants count from 0, and the lambdas bind the extra arguments because a
// recipe receives only the generator.
const std::vector<SoundRecipe>& SoundRecipes() {
  static const std::vector<SoundRecipe> recipes = {
      {"shot_pistol", Pistol},
      {"shot_rifle", Rifle},
      {"shot_machinegun", MachineGun},
      {"shot_rocket", Rocket},
      {"shot_flamethrower", FlameLoop, 0.7f},
      {"flame", Flame, 0.8f},
      {"explosion", Explosion, 0.95f},
      {"reload", Reload, 0.6f},
      {"dry_fire", DryFire, 0.5f},
      {"impact_flesh", ImpactFlesh, 0.6f},
      {"impact_hard", ImpactHard, 0.6f},
      {"zombie_growl_1", [](Rng& r) { return ZombieGrowl(0, r); }, 0.7f},
      {"zombie_growl_2", [](Rng& r) { return ZombieGrowl(1, r); }, 0.7f},
      {"zombie_growl_3", [](Rng& r) { return ZombieGrowl(2, r); }, 0.7f},
      {"zombie_attack_growl", AttackGrowl, 0.8f},
      {"zombie_scream", Scream},
      {"zombie_die", Die},
      {"footstep", Footstep, 0.45f},
      {"blow", Blow, 0.7f},
      {"jump", Jump, 0.75f},
      {"crawl", Crawl, 0.5f},
      {"boss_roar", BossRoar},
      {"boss_growl", BossGrowl},
      {"boss_hit", BossHit},
      {"boss_die", BossDie},
      {"dog_bark", DogBark, 0.8f},
      {"ui_click", UiClick, 0.5f},
      {"ui_reward", [](Rng& r) { return Chime({76, 83, 88}, 0.09f, r); }, 0.6f},
      {"pickup", [](Rng& r) { return Chime({81, 88}, 0.07f, r); }, 0.6f},
  };
  return recipes;
}

}  // namespace ash::content
