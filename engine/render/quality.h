#pragma once
// Graphics quality: one index 0 (fastest) .. 5 (best) chooses what the renderer spends per frame.
// The level is process-wide, like the device setting it mirrors (the platform's
// Device::SetQualityLevel forwards here); every RenderSystem reads it at the start of a frame, so a
// change applies from the next frame.
namespace ash {

struct QualityProfile {
  int level = 5;
  int surfaceSize = 128;     // px per side of the procedural surface images (memory: 7 kinds x 2 x size² x 4 B)
  int shadowMapSize = 1024;  // px per side of the sun's shadow map (2 B a texel); 0: no shadows
  int shadowTaps = 4;        // 1: one filtered lookup, 4: softer edges
  float shadowDistance = 40; // metres ahead of the camera covered by the shadow map
  bool fxaa = true;          // a full-screen pass: edge smoothing, vignette and the lens splatter
  // The 3D view's pixels per window pixel along each side (0.5 .. 1), with the full-screen pass
  // on a software rasteriser only (a graphics card always draws the view at the window's size).
  // The scene is drawn that much smaller and the pass scales it up to the window (bilinear); the
  // interface and screenshots stay at the window's size. Raster work is per pixel, so 0.75
  // shades about 56 % of the pixels: the lit shading, the shadow lookups and the surface detail
  // together.
  float renderScale = 1;
  bool normalMaps = true;    // surface relief and roughness from the detail images
  int maxPointLights = 8;    // nearest to the camera first
  int maxDecals = 96;        // oldest go first
  int cloudOctaves = 3;      // sky detail
};

class RenderQuality {
 public:
  static constexpr int kLowest = 0, kHighest = 5;
  static int level();
  static void SetLevel(int level);  // clamped to [0, 5]
  static QualityProfile Profile(int level);
  static QualityProfile Current() { return Profile(level()); }
};

}  // namespace ash
