#pragma once
// Fonts for the interface: TrueType files read with stb_truetype, glyphs baked on demand into one
// shared RGBA atlas (white, coverage in alpha) at the pixel size they are drawn at. CPU only: the
// renderer uploads the atlas like any Texture2D when its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/texture.h"
#include "engine/ui/ui.h"

namespace ash {

// Decodes one code point from UTF-8 at `i` (advanced past it). Bad bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

class Font {
 public:
  // Reads a .ttf file; null with `error` naming the file when it cannot be read or parsed.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  ~Font();

  const std::string& path() const { return path_; }
  // Metrics at `pixelSize` (the em height in pixels).
  float Advance(uint32_t codepoint, float pixelSize) const;
  float Ascent(float pixelSize) const;
  float LineHeight(float pixelSize) const;  // ascent - descent + line gap
  float MeasureLine(std::string_view utf8, float pixelSize) const;

 private:
  friend class FontLibrary;
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

// One glyph as drawn: a screen rectangle and its atlas coordinates.
struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, top-left origin
  float u0, v0, u1, v1;
};

struct TextLayoutParams {
  std::string_view text;
  Rect rect;               // pixels, top-left origin
  float pixelSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool wrap = true;        // break lines at spaces to fit rect.width
  float lineSpacing = 1;
};

// The fonts of the process: regular and bold DejaVu Sans (other files can be loaded instead), and
// the glyph atlas. Loaded once; the atlas is a cache that refills itself when it runs out.
class FontLibrary {
 public:
  static FontLibrary& Instance();
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Loads the two faces (once). A missing file is logged with its path; texts in that face are
  // then drawn with the other one, or not at all. Also sets Text::measure. Returns whether a face
  // is available.
  bool LoadDefaults(const std::string& regularPath = kRegularPath, const std::string& boldPath = kBoldPath);
  bool hasFont() const { return regular_ || bold_; }
  const Font* face(bool bold) const;

  // The atlas texture (exists even without fonts: it holds the white texel flat quads use).
  const TexturePtr& atlas() const { return atlas_; }
  // Atlas coordinates of a white texel.
  float whiteU() const, whiteV() const;

  // Appends glyph quads for `p`; glyphs missing from the atlas are baked now.
  void Layout(const TextLayoutParams& p, std::vector<GlyphQuad>& out);
  // Starts a frame: an atlas that filled up during the last one is cleared here, so that no
  // frame mixes coordinates of the old and new contents.
  void BeginFrame();

  // Tests: forget the loaded faces.
  void ResetForTests();

 private:
  FontLibrary();
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // atlas pixels
    float xoff = 0, yoff = 0;        // from the pen position at the baseline
    float advance = 0;
    bool ok = false;
  };
  const Glyph* GetGlyph(const Font& f, bool bold, uint32_t cp, int pixelSize);
  void ClearAtlas();

  std::unique_ptr<Font> regular_, bold_;
  bool loaded_ = false;
  TexturePtr atlas_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  bool full_ = false;
  std::vector<uint8_t> scratch_;
};

}  // namespace ash
