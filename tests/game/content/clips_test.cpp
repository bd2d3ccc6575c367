// The procedural sounds and music: every name resolves to a real, clean, repeatable clip.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "game/content/Clips.h"

using namespace ash;

namespace {

std::vector<std::string> ReadmeNames() {
  const char* root = std::getenv("ASH_SOURCE_DIR");
  std::ifstream f(std::string(root ? root : ".") + "/game/content/README.md");
  std::vector<std::string> names;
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
    for (float s : c->samples) {
      finite = finite && std::isfinite(s);
      peak = std::max(peak, std::abs(s));
      energy += double(s) * s;
    }
    EXPECT_TRUE(finite) << name;
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(std::sqrt(energy / double(c->samples.size())), 0.01) << name << " is all but silent";
    const bool music = name.rfind("music_", 0) == 0;
    EXPECT_EQ(c->channels, music ? 2 : 1) << name;
    if (music) EXPECT_GE(c->length(), 10.0f) << name;
    else EXPECT_LE(c->length(), 3.0f) << name;
  }
}

TEST(ContentClips, GenerationIsDeterministic) {
  for (const char* name : {"zombie_growl_2", "explosion", "music_level"}) {
    AudioClipPtr again = content::GenerateClip(name);
    ASSERT_TRUE(again) << name;
    EXPECT_EQ(again->samples, content::Clip(name)->samples) << name;
  }
  EXPECT_NE(content::Clip("zombie_growl_1")->samples, content::Clip("zombie_growl_2")->samples);
}

TEST(ContentClips, UnknownNameGivesAnEmptyClip) {
  const AudioClipPtr& c = content::Clip("no_such_sound");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->frames(), 0u);
  EXPECT_FALSE(content::HasClip("no_such_sound"));
  EXPECT_EQ(content::GenerateClip("no_such_sound"), nullptr);
}

}  // namespace
