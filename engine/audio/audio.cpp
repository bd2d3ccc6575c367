/*
 * Plays sounds on two tracks at once: the game side moves cursors by frame time in Animate, while
 * the output side pulls samples through MixInto. The two meet in a source's MixView, read and
 * written under the AudioSystem mutex. Play, Stop and PlayOneShot leave counters and queued shots
 * there; StartVoices turns them into voices, and RenderVoice resamples and fades those into the
 * output buffer. Both sides walk the busy list, which a source can join only after it is
 * registered. Volumes set on the AudioMixer are applied last, per voice, through the chain of
 * parent groups.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/core/log.h"

namespace ash {

void AudioClip::SetSamples16(std::vector<int16_t> v) {
  // The shared owner keeps the moved vector alive, so the span into it stays valid for as long as
  // the clip holds the owner.
  auto own = std::make_shared<const std::vector<int16_t>>(std::move(v));
  SetSamples16(std::span<const int16_t>(*own), own);
}

// Nothing is copied: the memory behind the view must live as long as the owner does.
void AudioClip::SetSamples16(std::span<const int16_t> view, std::shared_ptr<const void> owner) {
  samples16_ = view;
  owner_ = std::move(owner);
}

// Call this while the float samples are still there: it converts what they hold and then empties
// them, so a second call would leave the clip with no 16-bit data. Scaling is symmetric: 1.0 gives
// 32767, -1.0 gives -32767, 0.5 gives 16384, and NaN or infinity becomes 0.
void AudioClip::StoreAs16Bit() {
  std::vector<int16_t> v(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    v[i] = std::isfinite(samples[i]) ? int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f)) : 0;
  // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
  std::vector<float>().swap(samples);
  SetSamples16(std::move(v));
}

namespace {
// Starts at 1 because Register reads serial 0 as "none given yet". Voices find their source by
// serial, not by pointer, so a voice that outlives its source cannot match a new one at the same
// address.
std::atomic<uint64_t> g_nextSourceSerial{1};
// A consumer that has not pulled for this many game frames is gone (no device, or it stalled):
// sounds queued for it are dropped instead of bursting out when it comes back.
constexpr int kStaleMixFrames = 30;
// When the queue is full, PlayOneShot drops the oldest shot to make room.
constexpr size_t kMaxPendingShots = 32;  // per source
}  // namespace

AudioMixer::AudioMixer() {
  // Inserted directly because AddGroup refuses this name. The empty parent is what ends the walk
  // in LinearGain.
  groups_["Master"] = Group{"", 0};
  AddGroup("Music");
  AddGroup("SFX");
}

void AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
  std::lock_guard lock(mutex_);
  if (name == "Master") return;
  auto it = groups_.find(name);
  // A parent that does not exist yet falls back to Master, so parents have to be added before
  // their children.
  const std::string p = groups_.count(parent) && parent != name ? parent : "Master";
  // Adding an existing group again keeps its volume (set-up code may run once per scene).
  if (it != groups_.end()) it->second.parent = p;
  else groups_[name] = Group{p, 0};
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
  // Clamping lets NaN through, and it would then spread into the gain of the voices in this group.
  if (std::isnan(db)) {
    log::warn("mixer: '{}' set to NaN; ignored", param);
    return false;
  }
  groups_[it->second].volumeDb = std::clamp(db, -80.0f, 20.0f);
  return true;
}
bool AudioMixer::GetFloat(const std::string& param, float& db) const {
  std::lock_guard lock(mutex_);
  auto it = params_.find(param);
  if (it == params_.end()) return false;
  auto g = groups_.find(it->second);
  db = g != groups_.end() ? g->second.volumeDb : 0.0f;
  return true;
}
// The bottom of the range counts as true silence: -80 dB gives 0, where the formula alone would
// give 0.0001. 0 dB gives 1 and -20 dB gives 0.1.
float AudioMixer::DbToLinear(float db) { return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f); }
float AudioMixer::LinearGain(const std::string& group) const {
  std::lock_guard lock(mutex_);
  float gain = 1;
  std::string g = groups_.count(group) ? group : "Master";
  // Gains multiply up the chain: a group at -20 dB under Master at -20 dB gives 0.1 * 0.1 = 0.01.
  // The depth limit ends the walk if groups were made parents of each other.
  for (int depth = 0; depth < 16 && !g.empty(); ++depth) {
    auto it = groups_.find(g);
    if (it == groups_.end()) break;
    gain *= DbToLinear(it->second.volumeDb);
    g = it->second.parent;
  }
  return gain;
}

// --- AudioListener ---

void AudioListener::OnEnable() { AudioSystem::Of(world()).SetListener(this); }
void AudioListener::OnDisable() { AudioSystem::Of(world()).ClearListener(this); }

// --- AudioSource ---

void AudioSource::Awake() {
  // Must come before Play, since MarkBusy ignores a source that is not registered.
  AudioSystem::Of(world()).Register(this);
  if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() { Stop(); }  // a disabled source falls silent as if stopped
void AudioSource::OnDestroy() { AudioSystem::Of(world()).Unregister(this); }

void AudioSource::Play() {
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  if (!clip) return;
  cursor_ = 0;
  playing_ = true;
  paused_ = false;
  mix_.clip = clip;
  // A new id asks the mixer for a new voice and makes RenderVoice fade out the voice of the
  // previous Play. Several calls between two mixes start one voice.
  ++mix_.playId;
  // Remembers which Stop this Play came after. If playEpoch is 5 and a Stop raises stopEpoch to 6
  // before the next mix, StartVoices sees the mismatch and starts nothing.
  mix_.playEpoch = mix_.stopEpoch;
  RefreshMixView();
  AudioSystem::Of(world()).MarkBusy(this);
}
void AudioSource::Stop() {
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  playing_ = false;
  paused_ = false;
  cursor_ = 0;
  oneShots_.clear();
  // Voices already sounding, one-shots included, carry the old epoch, so RenderVoice fades them
  // out instead of cutting them off.
  ++mix_.stopEpoch;
  mix_.pendingShots.clear();
  RefreshMixView();
}
void AudioSource::Pause() {
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  paused_ = true;
  RefreshMixView();
}
void AudioSource::UnPause() {
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  paused_ = false;
  RefreshMixView();
}
void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  std::lock_guard lock(AudioSystem::Of(world()).mutex());
  // The shot is kept twice: here to time it on the game side, and in pendingShots for the mixer.
  // The clip is copied here because it is moved below.
  oneShots_.push_back(Shot{c, 0});
  if (mix_.pendingShots.size() >= kMaxPendingShots) mix_.pendingShots.erase(mix_.pendingShots.begin());
  mix_.pendingShots.push_back(MixView::PendingShot{std::move(c), volumeScale});
  RefreshMixView();
  AudioSystem::Of(world()).MarkBusy(this);
}

AudioSource::Ears AudioSource::EarsOf(const AudioListener* listener) {
  // Without a listener, present stays unset and RefreshMixView leaves out distance and pan, so the
  // source plays at its plain volume.
  Ears e;
  if (!listener) return e;
  e.present = true;
  e.position = listener->transform().position();
  e.right = listener->transform().right();
  return e;
}

void AudioSource::RefreshMixView() {
  const bool spatial = std::isfinite(spatialBlend) && spatialBlend > 0;
  RefreshMixView(spatial ? EarsOf(AudioSystem::Of(world()).listener()) : Ears{});
}

// Copies the source's settings into the view the mixer reads, so the system mutex must be held
// here.
void AudioSource::RefreshMixView(const Ears& ears) {
  mix_.playing = playing_;
  mix_.paused = paused_;
  mix_.loop = loop;
  // A negative or non-finite pitch becomes 0, which holds the sound at its place.
  mix_.pitch = std::isfinite(pitch) ? std::max(0.0f, pitch) : 0.0f;
  if (mix_.group != outputGroup) mix_.group = outputGroup;
  float gain = mute ? 0.0f : std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  float panLeft = 1, panRight = 1;
  const float blend = std::clamp(std::isfinite(spatialBlend) ? spatialBlend : 0.0f, 0.0f, 1.0f);
  if (blend > 0 && ears.present) {
    const Vec3 toSource = transform().position() - ears.position;
    const float distance = glm::length(toSource);
    const float near = std::max(0.0f, minDistance);
    // Keeps the divisor below positive even when maxDistance is not above minDistance.
    const float far = std::max(near + 1e-3f, maxDistance);
    // Falls off in a straight line: with near 1, far 11 and distance 6 this is 1 - 5/10 = 0.5. A
    // blend of 0.5 then scales the gain by 0.5 + 0.5 * 0.5 = 0.75.
    const float attenuation = std::clamp(1.0f - (distance - near) / (far - near), 0.0f, 1.0f);
    gain *= (1 - blend) + blend * attenuation;
    // Equal-power pan from the side the source is on; a source at the ears sits in the middle.
    // Out of hearing (no gain) the pan multiplies nothing, so it is not worked out.
    if (gain > 0) {
      const float side = distance > 1e-4f ? glm::dot(toSource / distance, ears.right) : 0.0f;
      const float angle = (std::clamp(side, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;  // [0, pi/2]
      // Dividing by the centre value makes a sound straight ahead 1 in both ears. One fully to the
      // right gets 0 on the left and about 1.41 on the right.
      const float flatPan = std::sqrt(0.5f);
      panLeft = (1 - blend) + blend * std::cos(angle) / flatPan;
      panRight = (1 - blend) + blend * std::sin(angle) / flatPan;
    }
  }
  mix_.gain = gain;
  mix_.panLeft = panLeft;
  mix_.panRight = panRight;
}

// --- AudioSystem ---

AudioSystem::~AudioSystem() {
  // The device thread must not outlive the state it reads.
  if (attachedOutput) StopAudioOutput();
}

void AudioSystem::Register(AudioSource* s) {
  std::lock_guard lock(mutex_);
  if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) return;
  if (s->mix_.serial == 0) s->mix_.serial = g_nextSourceSerial++;
  sources_.push_back(s);
  s->registered_ = true;
  // Catches a source that was started before it was registered, when MarkBusy turned it away.
  if (!s->idle()) MarkBusy(s);
}
void AudioSystem::Unregister(AudioSource* s) {
  std::lock_guard lock(mutex_);
  // Once off the busy list, its voices find no view at the next mix and fade out by themselves.
  DropBusy(s);
  s->registered_ = false;
  std::erase(sources_, s);
}
// Call with the mutex held. busySlot_ is the source's index in busy_, or -1 when it is not in the
// list.
void AudioSystem::MarkBusy(AudioSource* s) {
  if (s->busySlot_ >= 0 || !s->registered_) return;
  s->busySlot_ = int(busy_.size());
  busy_.push_back(s);
}
// Fills the gap with the last source instead of shifting the rest: dropping A from [A, B, C]
// leaves [C, B], with C in slot 0.
void AudioSystem::DropBusy(AudioSource* s) {
  if (s->busySlot_ < 0) return;
  AudioSource* last = busy_.back();
  busy_[size_t(s->busySlot_)] = last;
  last->busySlot_ = s->busySlot_;
  busy_.pop_back();
  // Has to come last: when the source is itself the last entry, the lines above have just written
  // its old slot back.
  s->busySlot_ = -1;
}
void AudioSystem::SetListener(AudioListener* l) { listener_ = l->self<AudioListener>(); }
void AudioSystem::ClearListener(AudioListener* l) {
  // If another listener took over before this one was disabled, it stays in place.
  if (listener_.get() == l) listener_.reset();
}

void AudioSystem::Animate(float) {
  // Playback follows real frame time scaled by each source's pitch (the sound keeps playing
  // while the game clock is paused, as a device would).
  const double dt = world_.time.unscaledDeltaTime;
  std::lock_guard lock(mutex_);
  // The cap keeps the counter from overflowing in a run where nothing ever calls MixInto, which
  // resets it.
  if (framesSinceMix_ < (1 << 20)) ++framesSinceMix_;
  const bool consumerGone = framesSinceMix_ > kStaleMixFrames;
  const AudioSource::Ears ears = AudioSource::EarsOf(listener());
  for (size_t i = 0; i < busy_.size();) {
    AudioSource* s = busy_[i];
    const double rate = std::isfinite(s->pitch) ? std::max(0.0f, s->pitch) : 0.0f;
    if (s->playing_ && !s->paused_ && s->clip) {
      // At 48000 Hz, pitch 1 and a frame of 1/60 s, the cursor moves 800 sample frames.
      s->cursor_ += dt * s->clip->sampleRate * rate;
      if (s->cursor_ >= double(s->clip->frames())) {
        // Keeps the overshoot: a cursor at 1050 in a loop of 1000 frames goes on from 50.
        if (s->loop && s->clip->frames() > 0) s->cursor_ = std::fmod(s->cursor_, double(s->clip->frames()));
        else s->playing_ = false, s->cursor_ = 0;
      }
    }
    for (auto& shot : s->oneShots_) shot.cursor += dt * shot.clip->sampleRate * rate;
    std::erase_if(s->oneShots_, [](const AudioSource::Shot& v) { return v.cursor >= double(v.clip->frames()); });
    if (consumerGone) {
      s->mix_.pendingShots.clear();
      // A Play that ended unheard counts as taken, so it does not start late. One still playing
      // keeps its claim and starts when the output returns.
      if (!s->playing_) s->mix_.consumedPlayId = s->mix_.playId;
    }
    s->RefreshMixView(ears);
    // Done with: out of the list until the next Play or one-shot (the slot now holds another).
    if (s->idle()) DropBusy(s);
    else ++i;
  }
}

int AudioSystem::voiceCount() const {
  std::lock_guard lock(mutex_);
  return int(voices_.size());
}

namespace {
float SampleAt(const AudioClip& c, size_t i, int channel) {
  // A mono clip gives its one channel to both sides; channels past the second are not read.
  const int ch = std::min(channel, c.channels - 1);
  return c.sample(i * size_t(c.channels) + size_t(ch));
}
// Linear interpolation between frame floor(pos) and the next one (wrapping when looping).
void Interpolate(const AudioClip& c, double pos, bool loop, float& left, float& right) {
  const size_t n = c.frames();
  const size_t i = size_t(pos);
  const float frac = float(pos - double(i));
  // Past the end of a clip that does not loop, the next frame counts as silence. At position 2.25
  // between samples 0.4 and 0.8 the result is 0.4 + 0.4 * 0.25 = 0.5.
  const size_t j = i + 1 < n ? i + 1 : (loop ? 0 : n);
  const float l0 = SampleAt(c, i, 0), r0 = SampleAt(c, i, 1);
  const float l1 = j < n ? SampleAt(c, j, 0) : 0.0f, r1 = j < n ? SampleAt(c, j, 1) : 0.0f;
  left = l0 + (l1 - l0) * frac;
  right = r0 + (r1 - r0) * frac;
}
// Moves `current` towards `target` by at most `step`.
float Slew(float current, float target, float step) {
  // Stopping exactly on the target matters: RenderVoice tests the gains for equality with 0 to
  // know that a fade is over.
  if (current < target) return std::min(target, current + step);
  return std::max(target, current - step);
}
}  // namespace

void AudioSystem::StartVoices(AudioSource::MixView& v) {
  // The id is marked as taken even when a Stop has cancelled the Play, so it is not looked at
  // again.
  if (v.playId > v.consumedPlayId) {
    v.consumedPlayId = v.playId;
    if (v.playEpoch == v.stopEpoch && v.clip && v.clip->frames() > 0) {
      Voice voice;
      voice.serial = v.serial;
      voice.playId = v.playId;
      voice.epoch = v.stopEpoch;
      voice.clip = v.clip;
      voices_.push_back(std::move(voice));
    }
  }
  // One-shots get no playId, so a later Play does not end them and they never loop. Stop clears
  // this queue, so what is left belongs to the current epoch.
  for (auto& shot : v.pendingShots) {
    if (!shot.clip || shot.clip->frames() == 0) continue;
    Voice voice;
    voice.serial = v.serial;
    voice.epoch = v.stopEpoch;
    voice.clip = std::move(shot.clip);
    voice.volumeScale = std::max(0.0f, shot.volumeScale);
    voices_.push_back(std::move(voice));
  }
  v.pendingShots.clear();
}

// Adds one voice into `out`; returns false once the voice has ended.
bool AudioSystem::RenderVoice(Voice& voice, const AudioSource::MixView* view, float* out, int frames, int rate) {
  if (!view) voice.stopping = true;  // the source is gone: fade out what it was playing
  else if (voice.epoch != view->stopEpoch) voice.stopping = true;
  else if (voice.playId != 0 && voice.playId != view->playId) voice.stopping = true;

  const AudioClip& clip = *voice.clip;
  const bool loop = view && voice.playId != 0 && view->loop;
  const bool paused = view && view->paused;
  // When the source is gone, the voice fades out at the last pitch it had.
  if (view) voice.pitch = view->pitch;
  // The targets stay 0 for a stopping or paused voice, which turns both cases into a fade-out.
  float targetLeft = 0, targetRight = 0;
  if (view && !voice.stopping && !paused) {
    const float g = view->gain * voice.volumeScale * mixer.LinearGain(view->group);
    targetLeft = g * view->panLeft;
    targetRight = g * view->panRight;
  }
  // A fresh voice starts at full gain so that attacks stay sharp.
  if (voice.cursor == 0 && voice.gainLeft == 0 && voice.gainRight == 0 && !voice.stopping && !paused) {
    voice.gainLeft = targetLeft;
    voice.gainRight = targetRight;
  }
  // The largest gain change per output frame: going from 0 to 1 takes kFadeSeconds, at whatever
  // rate the device runs.
  const float slew = float(1.0 / (kFadeSeconds * double(rate)));
  // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output moves 0.5 at pitch 1 and
  // 1.0 at pitch 2.
  const double step = double(clip.sampleRate) / double(rate) * double(voice.pitch);
  const double length = double(clip.frames());
  for (int f = 0; f < frames; ++f) {
    voice.gainLeft = Slew(voice.gainLeft, targetLeft, slew);
    voice.gainRight = Slew(voice.gainRight, targetRight, slew);
    if (voice.stopping && voice.gainLeft == 0 && voice.gainRight == 0) return false;
    if (paused && voice.gainLeft == 0 && voice.gainRight == 0) return true;  // holds its place
    float left, right;
    Interpolate(clip, voice.cursor, loop, left, right);
    out[2 * f] += left * voice.gainLeft;
    out[2 * f + 1] += right * voice.gainRight;
    voice.cursor += step;
    if (voice.cursor >= length) {
      if (!loop) return false;
      voice.cursor = std::fmod(voice.cursor, length);
    }
  }
  return true;
}

// Fills interleaved stereo, so the buffer must hold frames * 2 floats. It is silenced before the
// rate check, so a bad rate still yields defined output.
void AudioSystem::MixInto(float* out, int frames, int rate) {
  if (frames <= 0) return;
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  if (rate <= 0) return;
  std::lock_guard lock(mutex_);
  framesSinceMix_ = 0;
  // Only busy sources have sounds to start or voices playing (a source leaves the list only once
  // the mixer holds no voice of it), so idle ones are not looked at.
  for (AudioSource* s : busy_) StartVoices(s->mix_);
  if (voices_.size() > size_t(kMaxVoices)) {
    // Too many sounds at once: the oldest go first.
    voices_.erase(voices_.begin(), voices_.begin() + std::ptrdiff_t(voices_.size() - size_t(kMaxVoices)));
  }
  // Reset before counting, so a source whose voices have all ended or been pushed out does not
  // keep an old count.
  for (AudioSource* s : busy_) s->mix_.voices = 0;
  std::erase_if(voices_, [&](Voice& voice) {
    AudioSource::MixView* view = nullptr;
    for (AudioSource* s : busy_)
      if (s->mix_.serial == voice.serial) {
        view = &s->mix_;
        break;
      }
    const bool goesOn = RenderVoice(voice, view, out, frames, rate);
    if (goesOn && view) ++view->voices;
    return !goesOn;
  });
  // Voices are summed without a limit, so the total is clipped here, after the last one.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace ash
