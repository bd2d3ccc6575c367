#pragma once
// Procedural surface detail: tiling images made in code for the kinds of surface the game's
// world is built of. Each surface has two square RGBA8 images of one size:
//   detail: rgb = colour multiplier encoded so 128 is 1.0 (0..255 -> 0..2), a = roughness [0, 1];
//   normal: rg = tangent-space normal x, y (128 is 0), b = cavity/ambient occlusion [0, 1]
//           (1 open, lower in pits and seams), a = height [0, 1].
// The images wrap seamlessly at their edges (the lattice of every noise repeats over the tile).
// CPU only: the renderer uploads them once into texture arrays; a surface of 256 px takes a few
// milliseconds to make.
#include <cstdint>
#include <memory>
#include <vector>

namespace ash {

enum class Surface : uint8_t {
  None = 0,     // plain colour, no detail
  Concrete,
  Brick,
  Asphalt,
  RustedMetal,
  Wood,
  Skin,         // rotting skin: blotches, veins, pores
  Cloth,        // woven, stained, torn
  Count
};
constexpr int kSurfaceKinds = int(Surface::Count) - 1;  // layers of the texture arrays (None has none)

// Metres of world covered by one repeat of the surface's images (object-space box mapping).
float SurfaceTileMetres(Surface s);

struct SurfaceImages {
  int size = 0;                  // pixels per side
  std::vector<uint8_t> detail;   // size * size * 4
  std::vector<uint8_t> normal;   // size * size * 4
};

// The images of one surface at `size` px (a power of two from 16 to 1024). Deterministic.
SurfaceImages MakeSurfaceImages(Surface s, int size);

// A tiling value-noise image for the sky's clouds: one channel per octave band in rgba.
std::vector<uint8_t> MakeCloudNoise(int size);

// A blood splat mask (alpha only in a, rgb white): `variants` splats side by side in a strip of
// size*variants x size. Used for decals and the camera splatter.
std::vector<uint8_t> MakeSplatStrip(int size, int variants);

}  // namespace ash
