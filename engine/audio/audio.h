#pragma once
// The audio model: clips, sources, listener and a mixer with groups and exposed decibel
// parameters. AudioSystem advances every playing source on the game clock so that `isPlaying`
// and one-shots end on time with or without a sound device; an output (the SDL device, see
// audio_output.h) pulls sound from `MixInto`, which keeps its own voices and playback cursors.
//
// Threads: every member of a source is game-thread state. What the mixer needs is copied into
// the source's mix view under the system's lock when the game calls Play/Stop/PlayOneShot and
// once per frame (Animate, for the sources with something to play or still sounding), so the
// device thread never reads a field the game is writing. A change to `volume`, `pitch`, `loop`
// ... reaches the sound at the next frame or the next Play.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace ash {

// Samples are held either as floats or as 16-bit integers (half the memory; what generated
// content uses): a clip fills `samples` or sets 16-bit ones, and the mixer reads whichever it has.
struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  int channels = 1;            // 1 mono, 2 stereo (interleaved)
  std::vector<float> samples;  // [-1, 1]

  // 16-bit samples, [-32767, 32767] for [-1, 1], used when `samples` is empty: a view of memory
  // that `owner` keeps alive (a vector of the clip's own, or a mapped file shared by many clips).
  std::span<const int16_t> samples16() const { return samples16_; }
  void SetSamples16(std::vector<int16_t> v);
  void SetSamples16(std::span<const int16_t> view, std::shared_ptr<const void> owner);
  // Rounds float samples to 16 bits (clamped to [-1, 1]) and drops the floats.
  void StoreAs16Bit();

  size_t sampleCount() const { return samples.empty() ? samples16_.size() : samples.size(); }
  float length() const {
    return channels > 0 && sampleRate > 0 ? float(sampleCount()) / float(channels * sampleRate) : 0.0f;
  }
  size_t frames() const { return channels > 0 ? sampleCount() / size_t(channels) : 0; }
  // The sample at interleaved position i, in [-1, 1].
  float sample(size_t i) const { return samples.empty() ? float(samples16_[i]) * (1.0f / 32767.0f) : samples[i]; }

 private:
  std::span<const int16_t> samples16_;
  std::shared_ptr<const void> owner_;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Mixer groups form a tree under "Master". An exposed parameter names one group's volume in dB.
// Thread-safe: the device thread reads gains while the game sets parameters.
class AudioMixer {
 public:
  AudioMixer();
  // Adds a group under `parent` (default "Master").
  void AddGroup(const std::string& name, const std::string& parent = "Master");
  // Exposes `param` as the volume (dB) of `group`.
  void ExposeParameter(const std::string& param, const std::string& group);
  bool SetFloat(const std::string& param, float db);   // false when the parameter is unknown
  bool GetFloat(const std::string& param, float& db) const;
  bool HasGroup(const std::string& g) const {
    std::lock_guard lock(mutex_);
    return groups_.count(g) != 0;
  }
  // Product of the linear gains from `group` up to Master; unknown groups play at Master gain.
  float LinearGain(const std::string& group) const;
  static float DbToLinear(float db);  // -80 dB and below is silence

 private:
  struct Group {
    std::string parent;
    float volumeDb = 0;
  };
  std::map<std::string, Group> groups_;
  std::map<std::string, std::string> params_;  // param -> group
  mutable std::mutex mutex_;
};

// The ears of the scene: positioned sources (spatialBlend > 0) are attenuated and panned
// relative to the enabled listener (the latest one enabled wins).
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float volume = 1;        // [0, 1]
  float pitch = 1;         // playback rate; 1 = as recorded, 2 = twice as fast and an octave up
  float spatialBlend = 0;  // 0 flat, 1 fully positioned (distance attenuation and panning)
  float minDistance = 1;   // metres; full volume up to here
  float maxDistance = 40;  // metres; silent from here (linear roll-off in between)
  std::string outputGroup = "SFX";

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Starts `clip` from its beginning; a sound already playing on this source is replaced.
  void Play();
  // Stops the clip and the one-shots of this source (the output fades them out over a few ms).
  void Stop();
  void Pause();
  void UnPause();
  // Plays `c` once on top of whatever the source plays; `volumeScale` multiplies `volume`.
  void PlayOneShot(AudioClipPtr c, float volumeScale = 1);
  bool isPlaying() const { return playing_ && !paused_; }  // false while paused
  bool isPaused() const { return paused_; }
  float playbackTime() const { return float(cursor_ / double(clip && clip->sampleRate ? clip->sampleRate : 48000)); }
  int oneShotCount() const { return int(oneShots_.size()); }

 private:
  friend class AudioSystem;
  // One-shot on the game clock (ends `isPlaying`-style bookkeeping; the sound is the mixer's).
  struct Shot {
    AudioClipPtr clip;
    double cursor = 0;  // frames of the clip
  };
  // What the mixer reads; written on the game thread under the system's lock.
  struct MixView {
    uint64_t serial = 0;
    AudioClipPtr clip;            // the clip of the latest Play
    uint64_t playId = 0;          // incremented by Play
    uint64_t consumedPlayId = 0;  // the latest Play the mixer has started (or given up on)
    uint64_t stopEpoch = 0;       // incremented by Stop and by disabling
    uint64_t playEpoch = 0;       // stopEpoch at the latest Play
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float pitch = 1;
    float gain = 1;  // volume, mute and distance attenuation (not the mixer group)
    float panLeft = 1, panRight = 1;
    std::string group = "SFX";
    struct PendingShot {
      AudioClipPtr clip;
      float volumeScale = 1;
    };
    std::vector<PendingShot> pendingShots;  // one-shots the mixer has not started yet
    int voices = 0;  // the mixer's voices of this source after its latest callback
  };
  // Where the enabled listener is, read once per frame for every source.
  struct Ears {
    bool present = false;
    Vec3 position{0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
  };
  static Ears EarsOf(const AudioListener* listener);
  void RefreshMixView();  // caller holds the system's lock
  void RefreshMixView(const Ears& ears);
  // Nothing to advance and nothing the mixer reads: not playing, no one-shots on either clock,
  // no Play the mixer has yet to take, no voice left. Caller holds the system's lock.
  bool idle() const {
    return !playing_ && oneShots_.empty() && mix_.pendingShots.empty() && mix_.consumedPlayId == mix_.playId &&
           mix_.voices == 0;
  }

  double cursor_ = 0;  // frames of `clip`, on the game clock
  bool playing_ = false;
  bool paused_ = false;
  std::vector<Shot> oneShots_;
  MixView mix_;
  int busySlot_ = -1;  // in AudioSystem's busy list; -1 while idle
  bool registered_ = false;
};

// Advances sources on the game clock and owns the mixer. Outputs pull mixed samples from it.
class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world) : world_(world) {}
  ~AudioSystem() override;
  static AudioSystem& Of(World& w) { return w.GetOrAddSystem<AudioSystem>(); }

  AudioMixer mixer;
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void SetListener(AudioListener* l);
  void ClearListener(AudioListener* l);
  // Advances cursors, ends sources that ran out and refreshes the mix views of the busy sources
  // (idle ones, however many, cost nothing here).
  void Animate(float dt) override;
  const std::vector<AudioSource*>& sources() const { return sources_; }
  size_t busySourceCount() const { return busy_.size(); }
  std::recursive_mutex& mutex() { return mutex_; }
  // Renders `frames` stereo frames at `rate` Hz into `out` (interleaved, [-1, 1]), advancing the
  // mixer's own voices: a clip started by Play or PlayOneShot is heard from its first sample
  // even when the game clock has moved on. Used by the device output (its callback thread) and
  // by offline tests; calls must not overlap.
  void MixInto(float* out, int frames, int rate);
  int voiceCount() const;  // voices the mixer currently renders

  // Length of the fade applied when a sound stops, pauses or changes volume (clicks otherwise).
  static constexpr double kFadeSeconds = 0.005;
  static constexpr int kMaxVoices = 96;

  // Set by the device output while it pulls from this system (see audio_output.cpp).
  void* attachedOutput = nullptr;

 private:
  friend class AudioSource;
  struct Voice {
    uint64_t serial = 0;  // of the source
    uint64_t playId = 0;  // 0 for a one-shot
    uint64_t epoch = 0;   // the source's stopEpoch when the voice started
    AudioClipPtr clip;
    double cursor = 0;    // frames of the clip
    float volumeScale = 1;
    float gainLeft = 0, gainRight = 0;  // current (slewed) gains
    float pitch = 1;
    bool stopping = false;
  };
  void StartVoices(AudioSource::MixView& v);
  bool RenderVoice(Voice& voice, const AudioSource::MixView* view, float* out, int frames, int rate);
  AudioListener* listener() const { return listener_.get(); }
  // Caller holds the lock.
  void MarkBusy(AudioSource* s);
  void DropBusy(AudioSource* s);

  World& world_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioSource*> busy_;  // the sources Animate walks: playing, or with sound left to hear
  Ref<AudioListener> listener_;
  std::vector<Voice> voices_;      // mixer-side; touched only inside MixInto (under the lock)
  int framesSinceMix_ = 1 << 20;   // game frames since the last MixInto: no consumer when large
  mutable std::recursive_mutex mutex_;
};

}  // namespace ash
