#pragma once
// CPU-side RGBA8 image shared by the interface, the video player and screen capture. The renderer
// uploads it when `version` changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ash {

struct Texture2D {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 (1 when coverageOnly), rows top to bottom
  // One byte a pixel: the coverage (alpha) of a white image, as the font atlas is. A quarter of
  // the memory on both sides (the renderer keeps it one byte a pixel too); it samples as
  // (1, 1, 1, coverage). Set before Resize.
  bool coverageOnly = false;
  uint64_t version = 0;       // bump after changing the pixels
  uint32_t gpuId = 0;         // owned by the renderer
  uint64_t gpuVersion = 0;
  // Pictures painted in code may leave the painting to the first use: `Ready()` runs `paint` once
  // (and bumps `version`), so a picture nothing draws, as in a headless run, costs no painting.
  // Whoever reads `rgba` of such a texture calls `Ready()` first; the renderer does.
  std::function<void(Texture2D&)> paint;

  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(size_t(w) * size_t(h) * (coverageOnly ? 1 : 4), 0);
    ++version;
  }
  void Ready() {
    if (!paint) return;
    auto p = std::move(paint);
    paint = nullptr;
    p(*this);
    ++version;
  }
};
using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace ash
