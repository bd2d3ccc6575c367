// The procedural sounds and music: every name resolves to a real, clean, repeatable clip.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "game/content/Cache.h"
#include "game/content/Clips.h"

using namespace ash;

namespace {

// Checks the generated clips from three sides: the names against the README table, the samples
// against limits on level, length and format, and the cache file against the clips held in memory.
// content::Clip serves as the reference throughout, while GenerateClip and LoadClips supply the
// copies compared with it. A last test covers the housekeeping of the per-build cache directories.
// The file tests work in temporary directories named after the process id, so runs side by side do
// not collide.
std::vector<std::string> ReadmeNames() {
  const char* root = std::getenv("ASH_SOURCE_DIR");
  std::ifstream f(std::string(root ? root : ".") + "/game/content/README.md");
  std::vector<std::string> names;
  // Matches only table rows that open with a quoted lower-case name in backticks: a row starting |
  // `"explosion"` yields explosion, while the header and the prose are skipped.
  const std::regex row(R"(^\| `\"([a-z0-9_]+)\"`)");
  std::smatch m;
  for (std::string line; std::getline(f, line);)
    if (std::regex_search(line, m, row)) names.push_back(m[1]);
  return names;
}

TEST(ContentClips, EveryListedClipIsRealAndClean) {
  EXPECT_EQ(ReadmeNames(), content::ClipNames()) << "the README lists every clip, in order";
  for (const std::string& name : content::ClipNames()) {
    const AudioClipPtr& c = content::Clip(name);
    ASSERT_TRUE(c && c->frames() > 0) << name;
    EXPECT_EQ(c->name, name);
    EXPECT_EQ(c->sampleRate, 48000) << name;
    float peak = 0;
    double energy = 0;
    bool finite = true;
    for (size_t i = 0; i < c->sampleCount(); ++i) {
      const float s = c->sample(i);
      // Tracked separately because a NaN sample would slip past the peak: std::max(peak, NaN)
      // compares false and keeps the old peak.
      finite = finite && std::isfinite(s);
      peak = std::max(peak, std::abs(s));
      energy += double(s) * s;
    }
    EXPECT_TRUE(finite) << name;
    EXPECT_LE(peak, 1.0f) << name;
    // Root mean square over the samples of all channels, so a single loud click in a long silence
    // does not count as sound.
    EXPECT_GT(std::sqrt(energy / double(c->sampleCount())), 0.01) << name << " is all but silent";
    EXPECT_TRUE(c->samples.empty()) << name << " is kept as 16-bit samples";
    const bool music = name.rfind("music_", 0) == 0;
    EXPECT_EQ(c->channels, music ? 2 : 1) << name;
    if (music) EXPECT_GE(c->length(), 10.0f) << name;
    else EXPECT_LE(c->length(), 3.0f) << name;
  }
}

TEST(ContentClips, GenerationIsDeterministic) {
  for (const char* name : {"zombie_growl_2", "explosion", "music_level"}) {
    // GenerateClip renders anew, so this compares two separate renderings and not one clip with
    // itself.
    AudioClipPtr again = content::GenerateClip(name);
    ASSERT_TRUE(again) << name;
    EXPECT_TRUE(std::ranges::equal(again->samples16(), content::Clip(name)->samples16())) << name;
  }
  // Guards against a generator that is repeatable only because it ignores the name's number.
  EXPECT_FALSE(std::ranges::equal(content::Clip("zombie_growl_1")->samples16(), content::Clip("zombie_growl_2")->samples16()));
}

// Equal counts plus every listed name being present rule out extra clips as well as missing ones.
// A failed ASSERT leaves only this helper, so the calling test carries on; `what` tells the stages
// apart in the output.
void ExpectSameClips(const std::map<std::string, AudioClipPtr>& got, const std::string& what) {
  ASSERT_EQ(got.size(), content::ClipNames().size()) << what;
  for (const std::string& name : content::ClipNames()) {
    ASSERT_TRUE(got.count(name)) << what << ": " << name;
    const AudioClip& a = *got.at(name);
    const AudioClip& b = *content::Clip(name);
    EXPECT_EQ(a.name, name) << what;
    EXPECT_EQ(a.channels, b.channels) << what << ": " << name;
    EXPECT_EQ(a.sampleRate, b.sampleRate) << what << ": " << name;
    EXPECT_TRUE(std::ranges::equal(a.samples16(), b.samples16())) << what << ": " << name;
  }
}

// The cache file: written on the first run, read back as the same samples, and a damaged or
// cut-short file is never trusted (rendered again and rewritten).
// Resident kilobytes of this process's mappings of `path` (/proc/self/smaps).
long ResidentKbOf(const std::string& path) {
  std::ifstream smaps("/proc/self/smaps");
  long kb = 0;
  bool inFile = false;
  for (std::string line; std::getline(smaps, line);) {
    // A mapping's header line starts with a hex address range and has a space before its first
    // colon, while a field line such as "Rss:    12 kB" has the colon first. The header decides
    // whether the following Rss lines count, by whether it ends in `path`; several mappings of the
    // file are added up.
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
        line.find(' ') < line.find(':'))
      inFile = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
    else if (inFile && line.rfind("Rss:", 0) == 0)
      kb += std::stol(line.substr(4));
  }
  return kb;
}

TEST(ContentClips, CacheFileReadsBackTheSameClipsAndRejectsDamage) {
  const auto dir = std::filesystem::temp_directory_path() / ("ash-clips-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string file = (dir / "clips.bin").string();
  // Starts true so that the first call has to write false itself; an untouched flag fails the
  // check below.
  bool cached = true;
  ExpectSameClips(content::LoadClips(dir.string(), &cached), "first run");
  EXPECT_FALSE(cached);
  ASSERT_TRUE(std::filesystem::exists(file));
  {
    // The block ends the life of these clips before the file is altered further down. Inside it
    // the resident size is measured before the comparison, because comparing reads every sample
    // and would bring the pages in.
    const auto clips = content::LoadClips(dir.string(), &cached);
    EXPECT_TRUE(cached);
    // Checking the file keeps none of its 13 MB in the process: only the clip headers are touched.
    EXPECT_LT(ResidentKbOf(file), 512) << "the samples are read in only when played";
    ExpectSameClips(clips, "second run");
  }

  // Size of the intact file. It holds for every round below, since each damaged file must be
  // rewritten to this size before the next damage is applied.
  const auto size = std::filesystem::file_size(file);
  struct Damage {
    const char* what;
    void (*apply)(const std::string& file, uintmax_t size);
  };
  const Damage damages[] = {
      {"one byte flipped", [](const std::string& f, uintmax_t n) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekg(std::streamoff(n / 2));
         char c = 0;
         io.read(&c, 1);
         // Reading moved the position on by one, so it is set back to overwrite the same middle
         // byte. XOR with a non-zero constant changes the byte whatever its value was.
         io.seekp(std::streamoff(n / 2));
         c = char(c ^ 0x5a);
         io.write(&c, 1);
       }},
      {"cut short", [](const std::string& f, uintmax_t n) { std::filesystem::resize_file(f, n - 1000); }},
      {"empty", [](const std::string& f, uintmax_t) { std::filesystem::resize_file(f, 0); }},
  };
  for (const Damage& d : damages) {
    d.apply(file, size);
    ExpectSameClips(content::LoadClips(dir.string(), &cached), d.what);
    EXPECT_FALSE(cached) << d.what;
    EXPECT_EQ(std::filesystem::file_size(file), size) << d.what << ": the file is rewritten";
  }
  std::filesystem::remove_all(dir);
}

// The two calls differ on an unknown name: Clip still returns an object, with no frames, so
// callers may dereference it, while GenerateClip returns null.
TEST(ContentClips, UnknownNameGivesAnEmptyClip) {
  const AudioClipPtr& c = content::Clip("no_such_sound");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->frames(), 0u);
  EXPECT_FALSE(content::HasClip("no_such_sound"));
  EXPECT_EQ(content::GenerateClip("no_such_sound"), nullptr);
}

}  // namespace

// Builds side by side keep their caches; stale ones go, and only a few are kept at once.
TEST(ContentCache, OtherBuildsKeepTheirDirectoriesUntilStaleOrTooMany) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("ash-cache-" + std::to_string(::getpid()));
  fs::remove_all(home);
  const fs::path base = home / "ashgrave";
  const auto now = fs::file_time_type::clock::now();
  auto make = [&](const std::string& name, std::chrono::hours age) {
    fs::create_directories(base / name);
    // Backdated last, once the directory exists; the age is what the cleanup has to go by.
    fs::last_write_time(base / name, now - age);
  };
  make("build-stale", std::chrono::hours(30));
  // Ages run from 1 to 8 hours, all short of the one-day limit, so only the count can remove any:
  // numbers 0 to 5 stay, 6 and 7 go.
  for (int i = 0; i < 8; ++i) make("build-recent" + std::to_string(i), std::chrono::hours(i + 1));
  // Older than the stale build, so only its name can spare it.
  make("not-a-build", std::chrono::hours(100));

  const char* old = std::getenv("XDG_CACHE_HOME");
  // Copied because the pointer from getenv may no longer be valid after setenv.
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", home.c_str(), 1);
  const std::string mine = content::BuildCacheDirectory();
  // Put back before the first ASSERT, which could leave the test early. A variable that was not
  // set is removed again, not left as an empty string.
  if (old) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CACHE_HOME");

  ASSERT_FALSE(mine.empty());
  EXPECT_TRUE(fs::is_directory(mine));
  EXPECT_FALSE(fs::exists(base / "build-stale")) << "unused for more than a day";
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(fs::exists(base / ("build-recent" + std::to_string(i))), i < 6) << "the six most recent stay: " << i;
  EXPECT_TRUE(fs::exists(base / "not-a-build")) << "only build directories are ever removed";
  fs::remove_all(home);
}
