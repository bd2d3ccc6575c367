#pragma once
// Reading back the game's screenshots: the pixels of a PNG and a few measures of what they show.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

extern "C" unsigned char* stbi_load(const char* filename, int* x, int* y, int* comp, int req_comp);
extern "C" void stbi_image_free(void* retval_from_stbi_load);

namespace ash::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Png {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;  // w * h * 3, rows from the top
  Rgb at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// An empty Png (w = h = 0) when the file is missing or not a picture.
inline Png LoadPng(const std::string& path) {
  Png p;
  int comp = 0;
  if (unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &comp, 3)) {
    p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
  }
  return p;
}

inline int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// How many different colours the picture holds (a flat or blank frame has few).
inline size_t DistinctColours(const Png& p) {
  std::set<uint32_t> c;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) c.insert(uint32_t(p.rgb[i]) << 16 | uint32_t(p.rgb[i + 1]) << 8 | p.rgb[i + 2]);
  return c.size();
}

// Share [0, 1] of pixels that differ clearly between two same-sized pictures (1 when the sizes differ).
inline double ShareDifferent(const Png& a, const Png& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1;
  size_t diff = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    if (std::abs(int(a.rgb[i]) - int(b.rgb[i])) + std::abs(int(a.rgb[i + 1]) - int(b.rgb[i + 1])) +
            std::abs(int(a.rgb[i + 2]) - int(b.rgb[i + 2])) > 30)
      ++diff;
  return double(diff) / double(a.rgb.size() / 3);
}

// A region in fractions of the frame (from the top left), so the checks hold at any window size.
struct Region {
  float x0, y0, x1, y1;
};

template <class F>
void ForEach(const Png& s, const Region& r, F&& f) {
  for (int y = int(r.y0 * float(s.h)); y < int(r.y1 * float(s.h)); ++y)
    for (int x = int(r.x0 * float(s.w)); x < int(r.x1 * float(s.w)); ++x) f(s.at(x, y));
}

inline Rgb Mean(const Png& s, const Region& r) {
  long sum[3] = {0, 0, 0}, n = 0;
  ForEach(s, r, [&](const Rgb& c) {
    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
    ++n;
  });
  if (n == 0) return {};
  return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

// Share [0, 1] of the region's pixels for which `pred` holds (0 for an empty region).
template <class P>
double Share(const Png& s, const Region& r, P&& pred) {
  long hit = 0, n = 0;
  ForEach(s, r, [&](const Rgb& c) {
    hit += pred(c) ? 1 : 0;
    ++n;
  });
  return n ? double(hit) / double(n) : 0.0;
}

}  // namespace ash::test
