#pragma once
// The audio model: clips, sources, listener and a mixer with groups and exposed decibel
// parameters. AudioSystem advances every playing source on the game clock so that `isPlaying`
// and one-shots end on time with or without a sound device; an output (the SDL device) reads
// the same state to make sound.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace ash {

struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  int channels = 1;            // 1 mono, 2 stereo (interleaved)
  std::vector<float> samples;  // [-1, 1]
  float length() const {
    return channels > 0 && sampleRate > 0 ? float(samples.size()) / float(channels * sampleRate) : 0.0f;
  }
  size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Mixer groups form a tree under "Master". An exposed parameter names one group's volume in dB.
class AudioMixer {
 public:
  AudioMixer();
  // Adds a group under `parent` (default "Master").
  void AddGroup(const std::string& name, const std::string& parent = "Master");
  // Exposes `param` as the volume (dB) of `group`.
  void ExposeParameter(const std::string& param, const std::string& group);
  bool SetFloat(const std::string& param, float db);   // false when the parameter is unknown
  bool GetFloat(const std::string& param, float& db) const;
  bool HasGroup(const std::string& g) const { return groups_.count(g) != 0; }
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

class AudioListener : public Component {};

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float volume = 1;      // [0, 1]
  float pitch = 1;       // playback rate; 1 = as recorded
  float spatialBlend = 0;  // 0 flat, 1 fully positioned (distance attenuation)
  float maxDistance = 40;
  std::string outputGroup = "SFX";

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(AudioClipPtr c, float volumeScale = 1);
  bool isPlaying() const { return playing_; }
  float playbackTime() const { return cursor_ / float(clip && clip->sampleRate ? clip->sampleRate : 48000); }

  // State shared with the output; read under the system's lock.
  struct Voice {
    AudioClipPtr clip;
    double cursor = 0;  // frames
    float volume = 1;
    bool oneShot = false;
  };
  double cursor_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  std::vector<Voice> oneShots_;
};

// Advances sources on the game clock and owns the mixer. Outputs pull mixed samples from it.
class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world) : world_(world) {}
  static AudioSystem& Of(World& w) { return w.GetOrAddSystem<AudioSystem>(); }

  AudioMixer mixer;
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void Animate(float dt) override;  // advances cursors; ends sources that ran out
  const std::vector<AudioSource*>& sources() const { return sources_; }
  std::recursive_mutex& mutex() { return mutex_; }
  // Renders `frames` stereo frames at `rate` Hz from the current state into `out` (interleaved),
  // advancing private playback cursors. Used by the device output and by offline tests.
  void MixInto(float* out, int frames, int rate);

 private:
  World& world_;
  std::vector<AudioSource*> sources_;
  std::recursive_mutex mutex_;
};

}  // namespace ash
