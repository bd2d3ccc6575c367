#include "game/content/Clips.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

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

// Every clip is kept as 16-bit samples: half the memory of floats (the music alone is 19 MB as
// floats), far below what a listener can tell apart at these levels.
AudioClipPtr Finish16(AudioClipPtr rendered) {
  auto c = std::const_pointer_cast<AudioClip>(std::move(rendered));
  c->StoreAs16Bit();
  return c;
}
AudioClipPtr RenderEffect(const SoundRecipe& r) {
  synth::Rng rng(SeedOf(r.name));
  std::vector<float> s = r.render(rng);
  synth::Normalize(s, r.peak);
  if (!IsLoopClip(r.name)) synth::FadeEnds(s, 1, 0.0005, 0.01);
  return Finish16(synth::MakeClip(r.name, std::move(s), 1));
}
AudioClipPtr RenderMusic(const MusicRecipe& r) {
  synth::Rng rng(SeedOf(r.name));
  return Finish16(synth::MakeClip(r.name, r.render(rng), 2));  // normalised and looped by the piece itself
}

struct Registry {
  std::map<std::string, AudioClipPtr> clips;
  double seconds = 0;
  bool fromCache = false;
};

// --- the disk cache ---
//
// One file holds every clip as the generator made it. The directory is the caller's and is meant to
// be one build's own (BuildCacheDirectory), so a rebuilt game never reads clips an older generator
// made; the magic names the file layout. A file that does not read back whole (size, names,
// checksum) is rendered anew and rewritten.

std::string& CacheDir() {
  static std::string dir;
  return dir;
}

constexpr char kMagic[8] = {'A', 'S', 'H', 'C', 'L', 'I', 'P', '1'};



// A check of the whole file, eight bytes a step (the file is 13 MB; byte by byte would cost more
// than reading it). Fed in pieces whose sizes are multiples of 8 bytes (but the last), it gives
// the same sum as in one piece.
class Checksum {
 public:
  explicit Checksum(size_t total) : h_(1469598103934665603ull ^ total) {}
  void Add(const char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h_ = (h_ ^ w) * 0x9e3779b97f4a7c15ull;
      h_ ^= h_ >> 29;
    }
    for (; i < n; ++i) h_ = (h_ ^ uint8_t(p[i])) * 1099511628211ull;
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_;
};

// The checksum of the first `n` bytes of the open file, read through a small buffer rather than
// a mapping: the check leaves none of the file's pages in the process (a mapping would keep all
// 13 MB resident). nullopt when the file cannot be read.
std::optional<uint64_t> ChecksumOfFile(int fd, size_t n) {
  constexpr size_t kPiece = 256 << 10;  // a multiple of 8
  std::vector<char> buffer(kPiece);
  Checksum sum(n);
  for (size_t at = 0; at < n;) {
    const ssize_t got = ::pread(fd, buffer.data(), std::min(kPiece, n - at), off_t(at));
    if (got <= 0) return std::nullopt;
    if (size_t(got) % 8 != 0 && at + size_t(got) < n) return std::nullopt;  // a short read mid-file
    sum.Add(buffer.data(), size_t(got));
    at += size_t(got);
  }
  return sum.value();
}

template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// Fields are padded to 8 bytes, so the samples in a mapped file are aligned.
size_t Padded(size_t n) { return (n + 7) & ~size_t(7); }
void Pad(std::string& out) { out.resize(Padded(out.size()), '\0'); }

template <class T>
bool Take(std::string_view in, size_t& at, T& v) {
  if (in.size() - at < sizeof v) return false;
  std::memcpy(&v, in.data() + at, sizeof v);
  at += sizeof v;
  return true;
}

// Layout: magic, clip count (u64), then per clip: name length (u64), name, rate and channels
// (i32), sample count (u64), samples (int16); the name and the samples are padded to 8 bytes, so
// every field stays aligned. Last the Checksum of everything before it. Host byte order (the file never
// leaves the machine).
// False when the file could not be written; `quiet` leaves the logging to the caller (a render
// process of its own must not touch the game's logger).
bool WriteCache(const Registry& r, const std::string& path, bool quiet = false) {
  // Written straight to the file piece by piece (the samples are not copied into one buffer first:
  // that copy was as large as every clip together, on top of the clips themselves).
  size_t size = sizeof kMagic + 8;
  for (const auto& [name, clip] : r.clips) size += 24 + Padded(name.size()) + Padded(clip->samples16().size_bytes());
  std::error_code ec;
  const std::filesystem::path file(path);
  std::filesystem::create_directories(file.parent_path(), ec);
  // A temporary name and a rename keep concurrent runs from reading half a file.
  const std::string tmp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    Checksum sum(size);
    std::string head;  // one clip's fields before its samples (8-byte multiples throughout)
    auto write = [&](const char* p, size_t n) {
      sum.Add(p, n);
      f.write(p, std::streamsize(n));
    };
    head.append(kMagic, sizeof kMagic);
    Put(head, uint64_t(r.clips.size()));
    write(head.data(), head.size());
    for (const auto& [name, clip] : r.clips) {
      const std::span<const int16_t> pcm = clip->samples16();
      head.clear();
      Put(head, uint64_t(name.size()));
      head += name;
      Pad(head);
      Put(head, int32_t(clip->sampleRate));
      Put(head, int32_t(clip->channels));
      Put(head, uint64_t(pcm.size()));
      write(head.data(), head.size());
      const size_t bytes = pcm.size_bytes(), whole = bytes & ~size_t(7);
      const char* samples = reinterpret_cast<const char*>(pcm.data());
      write(samples, whole);
      if (bytes != whole) {  // the tail and its padding as one 8-byte piece
        char last[8] = {};
        std::memcpy(last, samples + whole, bytes - whole);
        write(last, sizeof last);
      }
    }
    const uint64_t value = sum.value();
    f.write(reinterpret_cast<const char*>(&value), sizeof value);
    if (!f) {
      if (!quiet) log::warn("content: cannot write the clip cache '{}'", tmp);
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    if (!quiet) log::warn("content: cannot write the clip cache '{}': {}", path, ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

// Every registered clip from the file, or false (missing, damaged, or another set of clips). The
// clips' samples stay in the mapped file: nothing is copied, and a page is read in only when it is
// played (a headless run never plays one).
bool ReadCache(const std::string& path, Registry& r) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const size_t size = fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
  void* map = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  const std::optional<uint64_t> computed =
      map != MAP_FAILED && size >= sizeof(uint64_t) ? ChecksumOfFile(fd, size - sizeof(uint64_t)) : std::nullopt;
  ::close(fd);
  auto damaged = [&] {
    log::warn("content: the clip cache '{}' is damaged; the clips are made anew", path);
    return false;
  };
  if (map == MAP_FAILED) return damaged();
  const std::shared_ptr<const void> file(map, [size](const void* p) { munmap(const_cast<void*>(p), size); });
  const char* in = static_cast<const char*>(map);
  if (size < sizeof kMagic + sizeof(uint64_t) || std::memcmp(in, kMagic, sizeof kMagic) != 0) return damaged();
  uint64_t sum = 0;
  std::memcpy(&sum, in + size - sizeof sum, sizeof sum);
  const std::string_view body(in, size - sizeof sum);
  if (!computed || sum != *computed) return damaged();
  size_t at = sizeof kMagic;
  uint64_t count = 0;
  if (!Take(body, at, count)) return damaged();
  std::map<std::string, AudioClipPtr> clips;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t len = 0;
    if (!Take(body, at, len) || len > body.size() || body.size() - at < Padded(size_t(len))) return damaged();
    auto c = std::make_shared<AudioClip>();
    c->name = std::string(body.substr(at, size_t(len)));
    at += Padded(size_t(len));
    int32_t rate = 0, channels = 0;
    uint64_t n = 0;
    if (!Take(body, at, rate) || !Take(body, at, channels) || !Take(body, at, n)) return damaged();
    if (rate <= 0 || channels < 1 || channels > 2 || n > (body.size() - at) / sizeof(int16_t)) return damaged();
    c->sampleRate = rate;
    c->channels = channels;
    c->SetSamples16(std::span(reinterpret_cast<const int16_t*>(body.data() + at), size_t(n)), file);
    at += Padded(size_t(n) * sizeof(int16_t));
    clips[c->name] = std::move(c);
  }
  if (at != body.size()) return damaged();
  std::set<std::string> want;
  for (const std::string& name : ClipNames()) want.insert(name);
  std::set<std::string> have;
  for (const auto& kv : clips) have.insert(kv.first);
  if (want != have) return false;  // another set of recipes: not this generator's file
  // Reading the headers mapped the pages around them too; let them go (the mapping is read-only,
  // a played page comes back from the file).
  madvise(map, size, MADV_DONTNEED);
  r.clips = std::move(clips);
  r.fromCache = true;
  return true;
}

Registry RenderAll() {
  const auto t0 = std::chrono::steady_clock::now();
  Registry r;
  // Each music piece renders on a thread of its own and the effects on one more. The pieces are
  // the long pole (each takes longer than all the effects together), so a first start waits for
  // the longest piece instead of all three in a row (a cold menu start about 0.40 -> 0.23 s on a
  // busy machine); their float working buffers side by side add about 17 MB to the render's peak,
  // which a first run keeps out of the game by rendering in a process of its own (below); later
  // runs read the cache and render nothing. Every clip has its own generator, so the result does
  // not depend on the order.
  const auto& music = MusicRecipes();
  const auto& effects = SoundRecipes();
  std::vector<AudioClipPtr> pieces(music.size()), sounds(effects.size());
  std::vector<std::thread> workers;
  for (size_t i = 0; i < music.size(); ++i) workers.emplace_back([&, i] { pieces[i] = RenderMusic(music[i]); });
  workers.emplace_back([&] {
    for (size_t i = 0; i < effects.size(); ++i) sounds[i] = RenderEffect(effects[i]);
  });
  for (auto& w : workers) w.join();
  for (size_t i = 0; i < effects.size(); ++i) r.clips[effects[i].name] = sounds[i];
  for (size_t i = 0; i < music.size(); ++i) r.clips[music[i].name] = pieces[i];
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return r;
}

// Renders every clip and writes the cache file in a process of its own, and waits for it: true
// once the file is written. The render's working memory (tens of megabytes, on threads whose
// allocator arenas the game's heap settings never shrink) then goes with that process instead
// of staying in the game's. The child only computes and writes a file: it never logs, never
// forks again and ends with _exit (no exit handlers of the game run in it).
bool RenderToCacheElsewhere(const std::string& path) {
  // Statics the child reads are made here first: it must not wait on a lock another thread of
  // the game held when it was copied.
  ClipNames();
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    bool ok = false;
    try {
      ok = WriteCache(RenderAll(), path, true);
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  return got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Registry LoadRegistry(const std::string& cacheDir) {
  const auto t0 = std::chrono::steady_clock::now();
  const std::string cache = cacheDir.empty() ? std::string() : cacheDir + "/clips.bin";
  Registry r;
  if (cache.empty() || !ReadCache(cache, r)) {
    // A first run: made in a render process of its own, then played from the file it wrote, as
    // every later run does (a clip's pages come in only when it plays).
    if (!cache.empty() && RenderToCacheElsewhere(cache) && ReadCache(cache, r)) {
      r.fromCache = false;  // made by this run
    } else {
      if (!cache.empty()) log::warn("content: the clips could not be made in a process of their own; made here");
      r = RenderAll();
      if (!cache.empty() && WriteCache(r, cache)) {
        Registry mapped;
        if (ReadCache(cache, mapped)) r.clips = std::move(mapped.clips);
      }
    }
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return r;
}

const Registry& Clips() {
  static const Registry registry = [] {
    Registry r = LoadRegistry(CacheDir());
    log::info("content: {} clips {} in {:.0f} ms", r.clips.size(), r.fromCache ? "read from the cache" : "generated",
              r.seconds * 1000);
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

void SetCacheDirectory(const std::string& dir) { CacheDir() = dir; }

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

std::map<std::string, AudioClipPtr> LoadClips(const std::string& cacheDir, bool* fromCache) {
  Registry r = LoadRegistry(cacheDir);
  if (fromCache) *fromCache = r.fromCache;
  return std::move(r.clips);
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
