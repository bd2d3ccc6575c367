// One device callback (1024 frames at 48 kHz, ~21 ms of sound) with many voices playing: the
// mixer must stay far below the callback period.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/audio.h"

namespace {

void BM_MixCallback(benchmark::State& state) {
  ash::VirtualClock clock;
  ash::World world(clock);
  auto& sys = ash::AudioSystem::Of(world);
  auto clip = std::make_shared<ash::AudioClip>();
  clip->samples.resize(48000);
  for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = 0.2f * std::sin(float(i) * 0.05f);
  world.CreateObject("ears").AddComponent<ash::AudioListener>();
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = world.CreateObject("src").AddComponent<ash::AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->pitch = 0.8f + 0.01f * float(i);  // resampled: the costly path
    s->spatialBlend = 1;
    s->transform().SetPosition({float(i % 7), 0, float(i % 11)});
    s->Play();
  }
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    sys.MixInto(out.data(), 1024, 48000);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = double(sys.voiceCount());
}
BENCHMARK(BM_MixCallback)->Arg(8)->Arg(32)->Arg(96)->Unit(benchmark::kMicrosecond);

// One game frame of the audio system with N positioned sources as a crowd has them: two of every
// eight play a loop within hearing, two play one beyond it, and the other four have played a
// short sound that is over (no device pulls, as in headless runs). What counts is how the cost
// grows with the sources that have nothing to play.
void BM_AudioFrame(benchmark::State& state) {
  ash::VirtualClock clock(1.0 / 60.0);
  ash::World world(clock);
  auto& sys = ash::AudioSystem::Of(world);
  auto loop = std::make_shared<ash::AudioClip>();
  loop->samples.assign(48000, 0.1f);
  auto blip = std::make_shared<ash::AudioClip>();
  blip->samples.assign(480, 0.1f);
  world.CreateObject("ears").AddComponent<ash::AudioListener>();
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    ash::GameObject& zombie = world.CreateObject("zombie");
    zombie.transform().SetPosition({float(i % 40) - 20.0f, 0, float(i / 40) * (i % 8 < 4 ? 0.5f : 4.0f)});
    ash::GameObject& mouth = world.CreateObject("mouth");
    mouth.transform().SetParent(&zombie.transform(), false);
    auto* s = mouth.AddComponent<ash::AudioSource>();
    s->spatialBlend = 1;
    s->maxDistance = 30;
    s->transform().SetLocalPosition({0, 1.6f, 0});
    if (i % 8 < 4) {
      s->clip = loop;
      s->loop = true;
      s->transform().SetLocalPosition({0, 1.6f, i % 8 < 2 ? 0.0f : 100.0f});
    } else {
      s->clip = blip;
    }
    s->Play();
  }
  for (int i = 0; i < 60; ++i) world.Frame();
  for (auto _ : state) sys.Animate(1.0f / 60.0f);
  state.counters["busy"] = double(sys.busySourceCount());
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_AudioFrame)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);

}  // namespace
