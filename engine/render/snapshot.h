#pragma once
// Pictures of 3D models for the interface (a portrait of a zombie kind, a side view of a weapon):
// the looks of an object template — its mesh renderers, nothing else — are copied into a studio
// far below the world and drawn once by the renderer into a small texture, which a RawImage shows.
//
// Only the looks are copied: the template is built under an inactive holder, so none of its
// behaviour components wake up (no AI, sound or physics in a menu), and the holder is destroyed at
// once. The studio copy lives until the renderer has drawn it (the end of the frame the picture
// was asked in, or the next one when it was asked after the renderer ran).
//
// Headless (no RenderSystem) `Available` is false and `Take` does nothing and returns null, so a
// caller can skip building anything. The texture is filled with opaque pixels (the background
// colour around the model); until then it is fully transparent.
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/ui/texture.h"

namespace ash {

struct SnapshotFraming {
  int size = 256;                 // pixels, square; at most the screen's height
  float yaw = 0;                  // degrees about +y of the view direction; 0 looks at the model's front (+z side)
  float pitch = 10;               // degrees above the horizon the camera looks down from
  float fieldOfView = 30;         // vertical, degrees
  float margin = 1.08f;           // >= 1: room around the model's bounding sphere
  Color background{0.08f, 0.08f, 0.10f, 1};
};

class ModelSnapshots : public WorldSystem {
 public:
  explicit ModelSnapshots(World& world) : world_(world) {}
  static ModelSnapshots& Of(World& world) { return world.GetOrAddSystem<ModelSnapshots>(); }
  // Whether a renderer exists to draw pictures (false headless).
  static bool Available(World& world);

  // Asks for a picture of what `model` looks like. Null when unavailable or the template draws
  // nothing.
  TexturePtr Take(const Template& model, const SnapshotFraming& framing);

  // The renderer's side: each queued picture with its studio (a camera, disabled so that it draws
  // only when asked, looking at the copied looks on kStudioLayer).
  struct Pending {
    Ref<GameObject> studio;
    Camera* camera = nullptr;
    TexturePtr target;
  };
  std::vector<Pending> TakePending() { return std::move(pending_); }
  bool HasPending() const { return !pending_.empty(); }

  static constexpr int kStudioLayer = 30;  // seen only by the studio cameras
  // Where studios stand: below everything, beyond any scene camera's far plane.
  static constexpr float kStudioDepth = -20000.0f;

 private:
  World& world_;
  std::vector<Pending> pending_;
  int studios_ = 0;  // spaces the studios apart
};

}  // namespace ash
