/*
 * Turns UTF-8 text into textured quads. Font wraps one parsed face and its metrics; FontLibrary
 * holds the two faces and packs rendered glyphs in rows (shelves) of one atlas. Layout breaks the
 * text into lines, places them in the rectangle and asks GetGlyph for each character, which bakes
 * on a cache miss. When the atlas runs out, new glyphs are refused until BeginFrame clears it, so
 * BeginFrame has to precede the frame's Layout calls.
 */
#include "engine/ui/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace ash {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kWhiteBlock = 4;  // the top-left 4x4 texels are white (flat quads sample them)
constexpr int kPad = 1;
}  // namespace

// Needs i < s.size(). The lead byte gives the number of continuation bytes, each adding six bits:
// E2 82 AC goes 0x2, 0x82, 0x20AC.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return uint8_t(s[k]); };
  const uint8_t c = byte(i++);
  if (c < 0x80) return c;
  int extra = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
  else return 0xFFFD;
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call decodes it as a possible start of its
    // own.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp > 0x10FFFF ? 0xFFFD : cp;
}

// The stb_truetype info points into `data`, so the bytes must stay unchanged and alive as long as
// the info is used.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float ScaleFor(float px) const { return stbtt_ScaleForMappingEmToPixels(&info, px); }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Font> {
    if (error) *error = "font file '" + path + "' " + why;
    return nullptr;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot be opened");
  // std::make_unique cannot reach the private constructor, hence the plain new.
  std::unique_ptr<Font> f(new Font());
  f->impl_ = std::make_unique<Impl>();
  f->path_ = path;
  f->impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto& d = f->impl_->data;
  if (d.size() < 12) return fail("is too short to be a TrueType font");
  const int offset = stbtt_GetFontOffsetForIndex(d.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, d.data(), offset)) return fail("is not a TrueType font");
  stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
  return f;
}

float Font::Advance(uint32_t cp, float px) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, int(cp), &adv, &lsb);
  return float(adv) * impl_->ScaleFor(px);
}
float Font::Ascent(float px) const { return float(impl_->ascent) * impl_->ScaleFor(px); }
// stb_truetype reports descent as a negative number below the baseline, so subtracting it adds to
// the height.
float Font::LineHeight(float px) const {
  return float(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->ScaleFor(px);
}
// Sums plain advances without kerning, as Layout does when it moves the pen, and stops at the
// first newline.
float Font::MeasureLine(std::string_view s, float px) const {
  float w = 0;
  for (size_t i = 0; i < s.size();) {
    const uint32_t cp = NextCodepoint(s, i);
    if (cp == '\n') break;
    w += Advance(cp, px);
  }
  return w;
}

// --- library ---

FontLibrary& FontLibrary::Instance() {
  static FontLibrary lib;
  return lib;
}

FontLibrary::FontLibrary() {
  atlas_ = std::make_shared<Texture2D>();
  atlas_->name = "font atlas";
  ClearAtlas();
}

void FontLibrary::ClearAtlas() {
  atlas_->coverageOnly = true;  // white glyphs: their coverage is all the atlas holds
  atlas_->Resize(kAtlasSize, kAtlasSize);
  for (int y = 0; y < kWhiteBlock; ++y)
    for (int x = 0; x < kWhiteBlock; ++x) atlas_->rgba[size_t(y) * kAtlasSize + size_t(x)] = 255;
  glyphs_.clear();
  // Packing starts to the right of the white block, on a shelf already as high as the block, so no
  // glyph overwrites it.
  shelfX_ = kWhiteBlock + kPad;
  shelfY_ = 0;
  shelfH_ = kWhiteBlock;
  full_ = false;
}

// The centre of the block, 2/1024: its neighbours are white too, so filtering does not pull in
// glyph texels.
float FontLibrary::whiteU() const { return (kWhiteBlock * 0.5f) / kAtlasSize; }
float FontLibrary::whiteV() const { return (kWhiteBlock * 0.5f) / kAtlasSize; }

namespace {
// Measures without wrapping. With no face loaded it estimates 0.55 of the font size per byte.
float MeasureWithLibrary(const std::string& text, int fontSize) {
  const Font* f = FontLibrary::Instance().face(false);
  if (!f) return float(text.size()) * float(fontSize) * 0.55f;
  float best = 0;  // the widest line
  size_t start = 0;
  // `<=` lets a text that ends in a newline still measure its empty last line.
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    const size_t end = nl == std::string::npos ? text.size() : nl;
    best = std::max(best, f->MeasureLine(std::string_view(text).substr(start, end - start), float(fontSize)));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return best;
}
}  // namespace

bool FontLibrary::LoadDefaults(const std::string& regularPath, const std::string& boldPath) {
  if (loaded_) return hasFont();
  // Set before the files are tried, so a failed load is not repeated; later calls ignore their
  // paths and just report the result.
  loaded_ = true;
  std::string error;
  regular_ = Font::Load(regularPath, &error);
  if (!regular_) log::error("{}; interface texts fall back to the bold face", error);
  bold_ = Font::Load(boldPath, &error);
  if (!bold_) log::error("{}; bold interface texts use the regular face", error);
  if (!hasFont()) {
    log::error("no interface font could be loaded: the game goes on without texts");
    return false;
  }
  Text::measure = &MeasureWithLibrary;
  return true;
}

void FontLibrary::ResetForTests() {
  regular_.reset();
  bold_.reset();
  loaded_ = false;
  Text::measure = nullptr;
  // Cache keys do not name the font file, so glyphs of the old faces would otherwise be returned
  // for newly loaded ones.
  ClearAtlas();
}

// Each style falls back to the other face; null only when neither is loaded.
const Font* FontLibrary::face(bool bold) const {
  if (bold && bold_) return bold_.get();
  if (regular_) return regular_.get();
  return bold_.get();
}

void FontLibrary::BeginFrame() {
  if (full_) {
    log::info("font atlas full: clearing it (glyphs are baked again as they are drawn)");
    ClearAtlas();
  }
}

const FontLibrary::Glyph* FontLibrary::GetGlyph(const Font& f, bool bold, uint32_t cp, int px) {
  // Code point in the low 32 bits, pixel size from bit 32, bold at bit 48: bold 'A' at 24 px is
  // 0x0001001800000041. The size must stay below 65536 to keep clear of the bold bit; Layout caps
  // it at 256.
  const uint64_t key = (uint64_t(bold) << 48) | (uint64_t(px) << 32) | cp;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  // Glyphs already baked are still found above while the atlas is full; only new ones are refused.
  if (full_) return nullptr;
  Glyph g;
  const stbtt_fontinfo& info = f.impl_->info;
  const float scale = f.impl_->ScaleFor(float(px));
  g.advance = f.Advance(cp, float(px));
  int x0, y0, x1, y1;
  // The box is relative to the pen on the baseline with y pointing down, so y0 is negative for
  // parts above the baseline.
  stbtt_GetCodepointBitmapBox(&info, int(cp), scale, scale, &x0, &y0, &x1, &y1);
  g.w = x1 - x0;
  g.h = y1 - y0;
  g.xoff = float(x0);
  g.yoff = float(y0);
  // Glyphs without pixels, such as a space, take no atlas room but are cached for their advance.
  if (g.w > 0 && g.h > 0) {
    // A glyph larger than the whole atlas is refused without setting full_, as clearing would not
    // make it fit.
    if (g.w + kPad > kAtlasSize || g.h + kPad > kAtlasSize) return nullptr;
    // With shelfX_ at 1000, a 30 px wide glyph needs 1031 > 1024 and opens a new shelf below the
    // tallest glyph of this one.
    if (shelfX_ + g.w + kPad > kAtlasSize) {  // next shelf
      shelfY_ += shelfH_ + kPad;
      shelfX_ = 0;
      shelfH_ = 0;
    }
    if (shelfY_ + g.h + kPad > kAtlasSize) {
      full_ = true;  // cleared at the start of the next frame
      return nullptr;
    }
    g.x = shelfX_;
    g.y = shelfY_;
    shelfX_ += g.w + kPad;
    shelfH_ = std::max(shelfH_, g.h);
    scratch_.assign(size_t(g.w) * size_t(g.h), 0);
    stbtt_MakeCodepointBitmap(&info, scratch_.data(), g.w, g.h, g.w, scale, scale, int(cp));
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        atlas_->rgba[size_t(g.y + y) * kAtlasSize + size_t(g.x + x)] = scratch_[size_t(y) * g.w + x];
    ++atlas_->version;
  }
  g.ok = true;
  // Growth of an unordered_map leaves its elements in place, so the pointer holds until ClearAtlas
  // empties the map.
  return &glyphs_.emplace(key, g).first->second;
}

void FontLibrary::Layout(const TextLayoutParams& p, std::vector<GlyphQuad>& out) {
  const Font* f = face(p.bold);
  if (!f || p.text.empty() || p.pixelSize <= 0.5f) return;
  // Without a bold face, bold text shares the cache entries of the regular one instead of baking
  // duplicates.
  const bool bold = p.bold && bold_;
  const int px = std::clamp(int(std::lround(p.pixelSize)), 1, 256);
  const float size = float(px);

  // Break into lines: explicit newlines, then words that would pass the right edge.
  struct Line {
    size_t begin, end;
    float width;
  };
  thread_local std::vector<Line> lines;
  lines.clear();
  const std::string_view s = p.text;
  const float maxWidth = p.wrap && p.rect.width > 0 ? p.rect.width : 1e30f;
  size_t lineBegin = 0, lastSpace = std::string_view::npos;
  float width = 0, widthAtSpace = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const uint32_t cp = NextCodepoint(s, i);
    if (cp == '\n') {
      lines.push_back({lineBegin, at, width});
      lineBegin = i;
      width = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    const float adv = f->Advance(cp, size);
    if (cp == ' ') {
      // Remembers the break candidate and the width before it, so the space itself does not count
      // in a wrapped line's width.
      lastSpace = at;
      widthAtSpace = width;
    } else if (width + adv > maxWidth && lastSpace != std::string_view::npos) {
      // With 10 px characters and a 50 px limit, "abc def" overflows at 'e': the line "abc" is
      // stored with width 30, and the new one starts at 'd' with width 10 before 'e' is added. A
      // word with no space before it on its line is not split and runs past the edge.
      lines.push_back({lineBegin, lastSpace, widthAtSpace});
      lineBegin = lastSpace + 1;
      width = f->MeasureLine(s.substr(lineBegin, i - lineBegin - (i - at)), size);
      lastSpace = std::string_view::npos;
    }
    width += adv;
  }
  // The last line has no newline to close it; a text ending in one gets an empty line here, which
  // counts in the total height.
  lines.push_back({lineBegin, s.size(), width});

  const float lineH = f->LineHeight(size) * p.lineSpacing;
  const float total = lineH * float(lines.size());
  const int a = int(p.alignment);
  // Relies on TextAnchor listing its values row by row: 5 gives column 2, row 1, so middle right.
  const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float top = p.rect.y;
  if (row == 1) top += (p.rect.height - total) * 0.5f;
  if (row == 2) top += p.rect.height - total;
  const float ascent = f->Ascent(size);
  const float inv = 1.0f / kAtlasSize;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& ln = lines[li];
    float pen = p.rect.x;
    if (col == 1) pen += (p.rect.width - ln.width) * 0.5f;
    if (col == 2) pen += p.rect.width - ln.width;
    pen = std::round(pen);
    // Each baseline is rounded from the exact position, so rounding errors do not add up over the
    // lines. Whole pixels keep the quads aligned with the baked texels.
    const float baseline = std::round(top + float(li) * lineH + ascent);
    for (size_t i = ln.begin; i < ln.end;) {
      const uint32_t cp = NextCodepoint(s, i);
      const Glyph* g = GetGlyph(*f, bold, cp, px);
      // A glyph that could not be baked still moves the pen, so the rest of the line keeps its
      // place.
      if (!g) {
        pen += f->Advance(cp, size);
        continue;
      }
      if (g->w > 0 && g->h > 0) {
        const float x0 = std::round(pen + g->xoff), y0 = baseline + g->yoff;
        out.push_back({x0, y0, x0 + float(g->w), y0 + float(g->h), float(g->x) * inv, float(g->y) * inv,
                       float(g->x + g->w) * inv, float(g->y + g->h) * inv});
      }
      pen += g->advance;
    }
  }
}

}  // namespace ash
