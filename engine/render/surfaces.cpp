/*
 * Paints tiling surface textures, cloud noise and splat masks on the CPU. MakeSurfaceImages
 * samples one recipe per texel through TexelOf and packs the result into bytes, then makes a
 * second pass that turns the finished height field into normals. The recipes layer value noise,
 * thresholds and thin ridges, and one mask usually drives colour, roughness, height and cavity
 * together so that they line up. Randomness comes from hashing lattice coordinates with fixed
 * seeds, with no state kept between calls, so equal arguments give equal pixels.
 */
#include "engine/render/surfaces.h"

#include <algorithm>
#include <cmath>


namespace ash {

namespace {

// Unsigned overflow wraps by definition, so the mix is repeatable. The right shifts carry high
// bits down into the low 24 bits, which are the ones Hash01 keeps.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
// A float holds 24-bit integers exactly, so the result covers 0 to 1 with both ends included.
float Hash01(uint32_t x, uint32_t y, uint32_t seed) { return float(Hash(x, y, seed) & 0xffffff) / float(0xffffff); }

// Value noise with a lattice of `freq` cells over the unit tile, so it wraps at u, v = 0 and 1.
float Noise(float u, float v, int freq, uint32_t seed) {
  const float x = u * float(freq), y = v * float(freq);
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const float tx = x - fx, ty = y - fy;
  // The smoothed weights have zero slope at the lattice points; plain linear weights would show
  // creases along the cell borders.
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  auto at = [&](int i, int j) {
    // The double modulo also wraps negative indices: with freq 4, index -1 becomes 3 and index 4
    // becomes 0. freq must be positive.
    const uint32_t a = uint32_t(((i % freq) + freq) % freq), b = uint32_t(((j % freq) + freq) % freq);
    return Hash01(a, b, seed);
  };
  const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum of `octaves` noises from `freq` up, each twice the frequency at half the weight. [0, 1]
float Fbm(float u, float v, int freq, int octaves, uint32_t seed) {
  // Dividing by the summed weights brings the result back to [0, 1]: three octaves weigh 0.5 +
  // 0.25 + 0.125 = 0.875. At least one octave is needed, or this is 0 / 0. Doubling a whole freq
  // keeps it whole, so the finer octaves wrap too.
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise(u, v, freq << o, seed + uint32_t(o) * 101u) * weight;
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

// 1 on thin lines where the noise crosses 0.5 (cracks, veins), 0 elsewhere.
float Ridge(float u, float v, int freq, int octaves, uint32_t seed, float width) {
  // With width 0.02, noise of 0.5 gives 1, 0.51 gives 0.5, and 0.52 or more gives 0. A smaller
  // width draws a thinner line.
  const float n = Fbm(u, v, freq, octaves, seed);
  return 1.0f - std::clamp(std::abs(n - 0.5f) / width, 0.0f, 1.0f);
}

// Eased step from 0 at e0 to 1 at e1, flat outside. The two edges must differ, since their
// distance is the divisor.
float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Recipes may overshoot these ranges while adding layers; the values are clamped when they are
// packed into bytes.
struct Texel {
  float r = 1, g = 1, b = 1;  // colour multiplier, 1 keeps the material colour
  float rough = 0.8f;         // [0, 1]
  float height = 0.5f;        // [0, 1]
  float cavity = 1;           // [0, 1]
};

// One recipe per surface: the texel at (u, v) in [0, 1)².
Texel Concrete(float u, float v) {
  Texel t;
  const float base = Fbm(u, v, 4, 5, 11);
  const float stain = Smooth(0.55f, 0.8f, Fbm(u, v, 2, 3, 12));
  const float pit = Smooth(0.78f, 0.9f, Noise(u, v, 64, 13));
  // The pit mask darkens here, lowers the height and closes the cavity below, so a hole agrees in
  // all the outputs.
  const float m = 0.82f + 0.3f * base - 0.25f * stain - 0.2f * pit;
  t.r = m;
  t.g = m * 0.99f;
  t.b = m * 0.97f;
  t.rough = 0.82f + 0.12f * base;
  t.height = 0.5f + 0.3f * base + 0.15f * Noise(u, v, 32, 14) - 0.45f * pit;
  t.cavity = 1 - 0.5f * pit;
  return t;
}

Texel Brick(float u, float v) {
  Texel t;
  constexpr int kRows = 8, kPerRow = 4;
  const float rowF = v * kRows;
  const int row = int(rowF);
  // Odd rows move by half a brick. The row count is even, so odd row 7 meets even row 0 across the
  // tile edge and the bond continues.
  const float shift = (row % 2) ? 0.5f : 0.0f;
  const float colF = u * kPerRow + shift;
  const int col = int(std::floor(colF));
  const float fu = colF - float(col), fv = rowF - float(row);
  // Distance to the mortar in cell units, x scaled to the brick's aspect (2:1 here).
  const float edge = std::min(std::min(fu, 1 - fu) * 2.0f, std::min(fv, 1 - fv));
  const float mortar = 1 - Smooth(0.04f, 0.09f, edge);
  // The column wraps so that a brick cut by the tile edge keeps one tone: in an odd row u = 0.95
  // gives colF 4.3, column 4, which hashes as column 0, the same brick seen at u = 0.
  const float brickTone = 0.8f + 0.35f * Hash01(uint32_t((col % kPerRow + kPerRow) % kPerRow), uint32_t(row), 21);
  const float grime = Fbm(u, v, 8, 4, 22);
  const float chip = Smooth(0.75f, 0.85f, Noise(u, v, 48, 23));
  const float b = brickTone * (0.85f + 0.3f * grime) - 0.2f * chip;
  t.r = b + (0.9f - b) * mortar;
  t.g = b * 0.95f + (0.95f - b * 0.95f) * mortar;
  t.b = b * 0.9f + (0.95f - b * 0.9f) * mortar;
  t.rough = 0.75f + 0.2f * mortar;
  // Mortar pulls the height to 0, so the joints are the lowest parts and the normals slope down
  // into them.
  t.height = (1 - mortar) * (0.8f + 0.15f * grime - 0.3f * chip);
  t.cavity = 1 - 0.55f * mortar;
  return t;
}

Texel Asphalt(float u, float v) {
  Texel t;
  const float grit = Noise(u, v, 128, 31);
  const float stone = Smooth(0.8f, 0.86f, Noise(u, v, 96, 32));
  const float patchy = Fbm(u, v, 3, 4, 33);
  // The second, coarser noise masks the ridge, so cracks gather in some areas and leave others
  // whole.
  const float crack = Ridge(u, v, 4, 4, 34, 0.006f) * Smooth(0.55f, 0.7f, Fbm(u, v, 2, 2, 35));
  const float m = 0.8f + 0.25f * grit + 0.3f * stone + 0.25f * (patchy - 0.5f) - 0.4f * crack;
  t.r = t.g = m;
  t.b = m * 1.02f;
  t.rough = 0.88f - 0.2f * stone;
  t.height = 0.6f + 0.15f * grit + 0.2f * stone - 0.55f * crack;
  t.cavity = 1 - 0.6f * crack;
  return t;
}

Texel RustedMetal(float u, float v) {
  Texel t;
  const float rust = Smooth(0.42f, 0.62f, Fbm(u, v, 4, 5, 41));
  const float flake = Fbm(u, v, 32, 2, 42);
  // Panel seams every half tile and a row of rivets beside each.
  const float su = std::fmod(u * 2, 1.0f), sv = std::fmod(v * 2, 1.0f);
  const float seam = 1 - Smooth(0.0f, 0.012f, std::min(su, 1 - su));
  // Offsets from the nearest rivet centre: 16 rivets along v, set 0.04 of a panel in from the seam
  // on both sides. The next line keeps full height up to a distance of 0.01 and fades it out by
  // 0.025.
  const float ru = std::fmod(v * 16, 1.0f) - 0.5f, rv = std::min(su, 1 - su) - 0.04f;
  const float rivet = 1 - Smooth(0.0f, 0.015f, std::sqrt(ru * ru * 0.0039f + rv * rv) - 0.01f);
  const float streak = Fbm(u * 0.25f, v, 8, 3, 43) * (1 - sv * 0.3f);
  const float metal = 0.9f + 0.15f * streak;
  // Rust aims at a red above 1, which brightens the material colour; the packed range reaches 2.
  // Only red varies with the flakes.
  t.r = metal + (1.35f - metal) * rust * (0.8f + 0.4f * flake);
  t.g = metal + (0.7f - metal) * rust;
  t.b = metal + (0.42f - metal) * rust;
  t.r -= 0.4f * seam;
  t.g -= 0.4f * seam;
  t.b -= 0.4f * seam;
  t.rough = 0.35f + 0.55f * rust;
  t.height = 0.5f + 0.25f * rust * flake - 0.4f * seam + 0.35f * rivet;
  t.cavity = 1 - 0.5f * seam;
  return t;
}

Texel Wood(float u, float v) {
  Texel t;
  constexpr int kPlanks = 4;
  const float pf = u * kPlanks;
  const int plank = int(pf);
  const float fu = pf - float(plank);
  const float seam = 1 - Smooth(0.0f, 0.04f, std::min(fu, 1 - fu));
  const float tone = 0.8f + 0.3f * Hash01(uint32_t(plank % kPlanks), 0, 51);
  // Each plank has its own seed, so the grain breaks at the joints instead of running across
  // boards.
  const float warp = Fbm(u, v, 4, 3, 52 + uint32_t(plank));
  // Seven stripes per plank; the warp noise shifts their phase by up to six full turns, which
  // bends them into grain.
  const float grain = 0.5f + 0.5f * std::sin((u * kPlanks * 7.0f + warp * 6.0f) * 6.2831853f);
  const float knot = Smooth(0.82f, 0.92f, Noise(u, v, 6, 53));
  const float m = tone * (0.85f + 0.2f * grain) - 0.3f * knot;
  t.r = m;
  t.g = m * 0.96f;
  t.b = m * 0.9f;
  t.r -= 0.45f * seam;
  t.g -= 0.45f * seam;
  t.b -= 0.45f * seam;
  t.rough = 0.65f + 0.15f * grain;
  t.height = 0.6f + 0.1f * grain - 0.5f * seam - 0.1f * knot;
  t.cavity = 1 - 0.6f * seam;
  return t;
}

Texel Skin(float u, float v) {
  Texel t;
  const float blotch = Fbm(u, v, 3, 4, 61);
  const float vein = Ridge(u, v, 5, 4, 62, 0.02f) * Smooth(0.4f, 0.6f, Fbm(u, v, 2, 2, 63));
  const float pore = Smooth(0.7f, 0.85f, Noise(u, v, 96, 64));
  const float wound = Smooth(0.72f, 0.8f, Fbm(u, v, 4, 3, 65));
  const float m = 0.85f + 0.35f * (blotch - 0.5f) - 0.1f * pore;
  t.r = m - 0.12f * vein;
  t.g = m - 0.25f * vein;
  t.b = m - 0.05f * vein;
  // Open sores: dark red and wet.
  t.r += (1.1f - t.r) * wound;
  // Sores are blended after the veins and pores, so at full strength they cover them. The
  // roughness below drops by 0.35 to give the wet shine.
  t.g += (0.25f - t.g) * wound;
  t.b += (0.22f - t.b) * wound;
  t.rough = 0.6f - 0.35f * wound + 0.1f * blotch;
  t.height = 0.55f + 0.15f * blotch - 0.15f * pore - 0.3f * wound + 0.1f * vein;
  t.cavity = 1 - 0.3f * wound;
  return t;
}

Texel Cloth(float u, float v) {
  Texel t;
  const float warp = 0.5f + 0.5f * std::sin(u * 96 * 6.2831853f);
  const float weft = 0.5f + 0.5f * std::sin(v * 96 * 6.2831853f);
  // Cells alternate like a checkerboard between the two thread directions. 96 is a whole, even
  // number, so both the waves and the checks meet at the tile edges.
  const float weave = (std::fmod(std::floor(u * 96) + std::floor(v * 96), 2.0f) < 1) ? warp : weft;
  const float dirt = Smooth(0.5f, 0.75f, Fbm(u, v, 4, 4, 71));
  const float blood = Smooth(0.7f, 0.78f, Fbm(u, v, 3, 4, 72));
  const float tear = Smooth(0.83f, 0.86f, Fbm(u, v, 6, 3, 73));
  const float m = 0.85f + 0.2f * weave - 0.3f * dirt;
  t.r = m;
  t.g = m;
  t.b = m;
  t.r += (0.6f - t.r) * blood;
  t.g += (0.08f - t.g) * blood;
  t.b += (0.07f - t.b) * blood;
  // Tears multiply after dirt and blood, leaving 20% of whatever colour is there.
  t.r *= 1 - 0.8f * tear;
  t.g *= 1 - 0.8f * tear;
  t.b *= 1 - 0.8f * tear;
  t.rough = 0.92f - 0.2f * blood;
  t.height = 0.5f + 0.2f * weave - 0.4f * tear;
  t.cavity = 1 - 0.7f * tear;
  return t;
}

// Kinds without a recipe get the default texel: unchanged colour, roughness 0.8 and a flat height.
Texel TexelOf(Surface s, float u, float v) {
  switch (s) {
    case Surface::Concrete: return Concrete(u, v);
    case Surface::Brick: return Brick(u, v);
    case Surface::Asphalt: return Asphalt(u, v);
    case Surface::RustedMetal: return RustedMetal(u, v);
    case Surface::Wood: return Wood(u, v);
    case Surface::Skin: return Skin(u, v);
    case Surface::Cloth: return Cloth(u, v);
    default: return {};
  }
}

// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, the byte that stands for a neutral
// colour or a zero normal component.
uint8_t Q(float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// These lengths set the real size of the pattern: brick has 8 rows and 4 bricks per row in 2 m, so
// a course is 25 cm high and a brick 50 cm long.
float SurfaceTileMetres(Surface s) {
  switch (s) {
    case Surface::Concrete: return 3.0f;
    case Surface::Brick: return 2.0f;
    case Surface::Asphalt: return 4.0f;
    case Surface::RustedMetal: return 2.5f;
    case Surface::Wood: return 1.5f;
    case Surface::Skin: return 0.8f;
    case Surface::Cloth: return 0.6f;
    default: return 1.0f;
  }
}

SurfaceImages MakeSurfaceImages(Surface s, int size) {
  // An out-of-range request is changed, so buffer sizes must be worked out from the returned size.
  size = std::clamp(size, 16, 1024);
  SurfaceImages out;
  out.size = size;
  const size_t n = size_t(size) * size_t(size);
  out.detail.resize(n * 4);
  out.normal.resize(n * 4);
  std::vector<float> height(n);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampling texel centres keeps u and v strictly between 0 and 1, so row and plank numbers
      // cut from them stay in range.
      const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      const Texel t = TexelOf(s, u, v);
      const size_t i = size_t(y) * size_t(size) + size_t(x);
      uint8_t* d = &out.detail[i * 4];
      // Halving makes room for multipliers up to 2: 1 is stored as 128, and anything above 2
      // saturates at 255.
      d[0] = Q(t.r * 0.5f);
      d[1] = Q(t.g * 0.5f);
      d[2] = Q(t.b * 0.5f);
      d[3] = Q(t.rough);
      // Kept as float for the normal pass; differences between 8-bit heights would come out in
      // visible steps.
      height[i] = std::clamp(t.height, 0.0f, 1.0f);
      out.normal[i * 4 + 2] = Q(t.cavity);
      out.normal[i * 4 + 3] = Q(t.height);
    }
  // Normals from the height field by central differences, wrapping at the edges. The slope is
  // taken per texel of a 256 px tile, so a surface looks as bumpy at every size.
  const float strength = 2.5f * float(size) / 256.0f;
  // Needs the whole height field first, because a texel reads neighbours on all four sides,
  // including those across the wrapped edge.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      auto h = [&](int i, int j) { return height[size_t((j + size) % size) * size_t(size) + size_t((i + size) % size)]; };
      const float dx = (h(x + 1, y) - h(x - 1, y)) * strength, dy = (h(x, y + 1) - h(x, y - 1)) * strength;
      // The 1 is the z part before normalising, so the length is never zero. z itself is not
      // stored, as blue holds the cavity.
      const float len = std::sqrt(dx * dx + dy * dy + 1);
      uint8_t* p = &out.normal[(size_t(y) * size_t(size) + size_t(x)) * 4];
      // The minus tilts the normal away from rising ground: dx = 1, dy = 0 gives x = -0.707,
      // stored as 37.
      p[0] = Q(-dx / len * 0.5f + 0.5f);
      p[1] = Q(-dy / len * 0.5f + 0.5f);
    }
  return out;
}

std::vector<uint8_t> MakeCloudNoise(int size) {
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
      // Each channel has its own seed and a base lattice twice as fine as the one before, so the
      // bands can be mixed independently.
      p[0] = Q(Fbm(u, v, 4, 3, 81));
      p[1] = Q(Fbm(u, v, 8, 3, 82));
      p[2] = Q(Fbm(u, v, 16, 2, 83));
      p[3] = Q(Noise(u, v, 32, 84));
    }
  return px;
}

std::vector<uint8_t> MakeSplatStrip(int size, int variants) {
  const int w = size * variants;
  // Everything starts at 255 and only alpha is written below, which leaves rgb white.
  std::vector<uint8_t> px(size_t(w) * size_t(size) * 4, 255);
  for (int k = 0; k < variants; ++k)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The angle is mapped to one turn = 1. The noise wraps there, so the rim closes without a
        // step where atan2 jumps.
        const float ang = std::atan2(dy, dx) / 6.2831853f + 0.5f;
        // A blob with a ragged rim, spikes outwards and a few droplets around it.
        const float rim = 0.45f + 0.18f * Fbm(ang, float(k) * 0.37f, 8, 3, 91 + uint32_t(k)) +
                          0.25f * std::pow(Noise(ang, 0.5f, 24, 95 + uint32_t(k)), 6.0f);
        // The rim is at most 0.45 + 0.18 + 0.25 = 0.88, so the blob ends inside its own square.
        float a = 1 - Smooth(rim - 0.06f, rim, r);
        const float drop = Smooth(0.82f, 0.9f, Noise(dx * 0.5f + 0.5f, dy * 0.5f + 0.5f, 12, 97 + uint32_t(k)));
        // Droplets fade out between r = 0.8 and 1, so none is cut off at the border or runs into
        // the next splat.
        a = std::max(a, drop * (1 - Smooth(0.8f, 1.0f, r)));
        const float inner = 0.75f + 0.25f * Fbm(dx * 0.5f + 0.5f, dy * 0.5f + 0.5f, 6, 2, 99);
        px[(size_t(y) * size_t(w) + size_t(k * size + x)) * 4 + 3] = Q(a * inner);
      }
  return px;
}

}  // namespace ash
