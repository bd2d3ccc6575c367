#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace ash {

AudioMixer::AudioMixer() {
  groups_["Master"] = Group{"", 0};
  AddGroup("Music");
  AddGroup("SFX");
}

void AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
  std::lock_guard lock(mutex_);
  if (name == "Master") return;
  groups_[name] = Group{groups_.count(parent) ? parent : "Master", 0};
}
void AudioMixer::ExposeParameter(const std::string& param, const std::string& group) {
  std::lock_guard lock(mutex_);
  params_[param] = group;
}
bool AudioMixer::SetFloat(const std::string& param, float db) {
  std::lock_guard lock(mutex_);
  auto it = params_.find(param);
  if (it == params_.end()) {
    log::warn("mixer: no exposed parameter '{}'", param);
    return false;
  }
  groups_[it->second].volumeDb = std::clamp(db, -80.0f, 20.0f);
  return true;
}
bool AudioMixer::GetFloat(const std::string& param, float& db) const {
  std::lock_guard lock(mutex_);
  auto it = params_.find(param);
  if (it == params_.end()) return false;
  db = groups_.at(it->second).volumeDb;
  return true;
}
float AudioMixer::DbToLinear(float db) { return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f); }
float AudioMixer::LinearGain(const std::string& group) const {
  std::lock_guard lock(mutex_);
  float gain = 1;
  std::string g = groups_.count(group) ? group : "Master";
  for (int depth = 0; depth < 16 && !g.empty(); ++depth) {
    const Group& grp = groups_.at(g);
    gain *= DbToLinear(grp.volumeDb);
    g = grp.parent;
  }
  return gain;
}

// --- AudioSource ---

void AudioSource::Awake() {
  AudioSystem::Of(world()).Register(this);
  if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() {
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  playing_ = false;
  oneShots_.clear();
}
void AudioSource::OnDestroy() { AudioSystem::Of(world()).Unregister(this); }

void AudioSource::Play() {
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  if (!clip) return;
  cursor_ = 0;
  playing_ = true;
  paused_ = false;
}
void AudioSource::Stop() {
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  playing_ = false;
  paused_ = false;
  cursor_ = 0;
}
void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }
void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  oneShots_.push_back(Voice{std::move(c), 0, volumeScale, true});
}

// --- AudioSystem ---

void AudioSystem::Register(AudioSource* s) {
  std::lock_guard lock(mutex_);
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSystem::Unregister(AudioSource* s) {
  std::lock_guard lock(mutex_);
  std::erase(sources_, s);
}

void AudioSystem::Animate(float) {
  // Playback follows real frame time scaled by each source's pitch (the sound keeps playing
  // while the game clock is paused, as a device would).
  const double dt = world_.time.unscaledDeltaTime;
  std::lock_guard lock(mutex_);
  for (AudioSource* s : sources_) {
    if (s->playing_ && !s->paused_ && s->clip) {
      s->cursor_ += dt * s->clip->sampleRate * std::max(0.0f, s->pitch);
      if (s->cursor_ >= double(s->clip->frames())) {
        if (s->loop && s->clip->frames() > 0) s->cursor_ = std::fmod(s->cursor_, double(s->clip->frames()));
        else s->playing_ = false, s->cursor_ = 0;
      }
    }
    for (auto& v : s->oneShots_) v.cursor += dt * v.clip->sampleRate * std::max(0.0f, s->pitch);
    std::erase_if(s->oneShots_, [](const AudioSource::Voice& v) { return v.cursor >= double(v.clip->frames()); });
  }
}

namespace {
float SampleAt(const AudioClip& c, double frame, int channel) {
  const size_t n = c.frames();
  if (n == 0) return 0;
  const size_t i = size_t(frame);
  const double frac = frame - double(i);
  const int ch = std::min(channel, c.channels - 1);
  const float a = i < n ? c.samples[i * size_t(c.channels) + size_t(ch)] : 0.0f;
  const float b = i + 1 < n ? c.samples[(i + 1) * size_t(c.channels) + size_t(ch)] : 0.0f;
  return float(a + (b - a) * frac);  // linear resampling
}
}  // namespace

void AudioSystem::MixInto(float* out, int frames, int rate) {
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  for (AudioSource* s : sources_) {
    if (s->mute) continue;
    const float gain = s->volume * mixer.LinearGain(s->outputGroup);
    if (gain <= 0) continue;
    auto render = [&](const AudioClip& clip, double cursor, float vol, bool loop) {
      const double step = double(clip.sampleRate) / double(rate) * std::max(0.0f, s->pitch);
      for (int f = 0; f < frames; ++f) {
        double pos = cursor + step * f;
        if (loop && clip.frames() > 0) pos = std::fmod(pos, double(clip.frames()));
        if (pos >= double(clip.frames())) break;
        out[2 * f] += SampleAt(clip, pos, 0) * vol;
        out[2 * f + 1] += SampleAt(clip, pos, 1) * vol;
      }
    };
    if (s->playing_ && !s->paused_ && s->clip) render(*s->clip, s->cursor_, gain, s->loop);
    for (auto& v : s->oneShots_) render(*v.clip, v.cursor, gain * v.volume, false);
  }
}

}  // namespace ash
