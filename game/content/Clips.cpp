#include "game/content/Clips.h"

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "game/content/Sounds.h"

namespace ash::content {

namespace {

// A fixed seed per name (FNV-1a): adding a clip never changes the others.
uint64_t SeedOf(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

AudioClipPtr RenderEffect(const SoundRecipe& r) {
  synth::Rng rng(SeedOf(r.name));
  std::vector<float> s = r.render(rng);
  synth::Normalize(s, r.peak);
  if (!IsLoopClip(r.name)) synth::FadeEnds(s, 1, 0.0005, 0.01);
  return synth::MakeClip(r.name, std::move(s), 1);
}
AudioClipPtr RenderMusic(const MusicRecipe& r) {
  synth::Rng rng(SeedOf(r.name));
  return synth::MakeClip(r.name, r.render(rng), 2);  // normalised and looped by the piece itself
}

struct Registry {
  std::map<std::string, AudioClipPtr> clips;
  double seconds = 0;
};

Registry RenderAll() {
  const auto t0 = std::chrono::steady_clock::now();
  Registry r;
  // Each music piece renders on a thread of its own, the effects on two more; every clip has
  // its own generator, so the result does not depend on the order.
  const auto& music = MusicRecipes();
  const auto& effects = SoundRecipes();
  std::vector<AudioClipPtr> pieces(music.size()), sounds(effects.size());
  std::vector<std::thread> workers;
  for (size_t i = 0; i < music.size(); ++i) workers.emplace_back([&, i] { pieces[i] = RenderMusic(music[i]); });
  constexpr size_t kEffectThreads = 2;
  for (size_t t = 0; t < kEffectThreads; ++t)
    workers.emplace_back([&, t] {
      for (size_t i = t; i < effects.size(); i += kEffectThreads) sounds[i] = RenderEffect(effects[i]);
    });
  for (auto& w : workers) w.join();
  for (size_t i = 0; i < effects.size(); ++i) r.clips[effects[i].name] = sounds[i];
  for (size_t i = 0; i < music.size(); ++i) r.clips[music[i].name] = pieces[i];
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return r;
}

const Registry& Clips() {
  static const Registry registry = [] {
    Registry r = RenderAll();
    log::info("content: {} clips generated in {:.0f} ms", r.clips.size(), r.seconds * 1000);
    return r;
  }();
  return registry;
}

}  // namespace

const AudioClipPtr& Clip(const std::string& name) {
  const Registry& r = Clips();
  auto it = r.clips.find(name);
  if (it != r.clips.end()) return it->second;
  static const AudioClipPtr empty = std::make_shared<const AudioClip>();
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  if (reported.insert(name).second) log::warn("content: no sound named '{}'; it plays as silence", name);
  return empty;
}

bool HasClip(const std::string& name) { return Clips().clips.count(name) != 0; }

std::vector<std::string> ClipNames() {
  std::vector<std::string> names;
  for (const SoundRecipe& e : SoundRecipes()) names.push_back(e.name);
  for (const MusicRecipe& m : MusicRecipes()) names.push_back(m.name);
  return names;
}

bool IsLoopClip(const std::string& name) { return name == "shot_flamethrower" || name.rfind("music_", 0) == 0; }

double PrepareClips() {
  static std::once_flag once;
  double spent = 0;
  std::call_once(once, [&] { spent = Clips().seconds; });
  return spent;
}

size_t GenerateAllClips() { return RenderAll().clips.size(); }

AudioClipPtr GenerateClip(const std::string& name) {
  for (const SoundRecipe& e : SoundRecipes())
    if (name == e.name) return RenderEffect(e);
  for (const MusicRecipe& m : MusicRecipes())
    if (name == m.name) return RenderMusic(m);
  return nullptr;
}

}  // namespace ash::content
