#pragma once
// The OpenGL 3.3 core renderer of one World. Created by the window front end once a GL context is
// current; it draws every frame in the world's Render phase into an off-screen frame (so the last
// frame can still be read for screenshots after it was shown):
//   0. the sun's shadow map (quality permitting): opaque meshes seen from the sun, fitted around
//      the main camera's view;
//   1. each enabled camera in increasing depth: clear (colour or depth), opaque meshes near to
//      far, the sky dome behind them, blood decals, transparent meshes far to near, then
//      particles, lines and billboards — into a scene frame of its own when the quality has
//      post effects (smaller than the window by the quality's render scale); last the overlay
//      (the first-person weapon) on a cleared depth buffer;
//   2. post: edge smoothing (FXAA), a vignette and the camera's blood splatter in one
//      full-screen pass that also scales the scene up to the window (without post effects the
//      scene is drawn at the window's size straight into the frame and the splatter is blended
//      over it);
//   3. the interface: canvases by sortingOrder, children after parents, in one dynamic vertex
//      buffer with as few draws as textures allow; the immediate-mode commands (Gui), the cursor;
//   4. the glitch of a camera's enabled ScreenGlitch, over the whole frame.
// Before step 1, the model pictures asked of ModelSnapshots this frame (snapshot.h). With the
// full-screen pass and a presenter (SetPresenter), steps 2-4 finish the scene drawn the frame
// before and show it before step 1 sends this frame's scene: the frame is shown one frame late.
// What each quality level spends is in quality.h; the level is read at the start of each frame.
// Meshes and textures are uploaded once and again only when their `version` changes; GPU copies of
// meshes and textures nobody holds any more are freed.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/particles.h"
#include "engine/render/quality.h"
#include "engine/render/render.h"
#include "engine/ui/interface.h"

namespace ash {

class RenderSystem : public WorldSystem {
 public:
  // Needs a current GL 3.3 core context; check ok() afterwards.
  explicit RenderSystem(World& world);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Whether the context draws on the processor (Mesa's llvmpipe and softpipe, and the like): only
  // there does the quality profile's render scale apply; a graphics card draws the view at the
  // window's own size.
  bool softwareRasterizer() const { return software_; }
  static bool IsSoftwareRenderer(const char* glRenderer);

  void Render() override;
  // Copies the last rendered frame into the window's back buffer (the front end then swaps).
  void BlitToWindow(int windowWidth, int windowHeight);
  // Given a way to show a frame (copy it to the window and swap), Render() shows the frame before
  // it sends the new scene, one frame late (see Render); TakePresented() then tells the front end
  // this frame was shown already. Without it, the front end shows each frame after Render().
  void SetPresenter(std::function<void()> present) { presenter_ = std::move(present); }
  bool TakePresented() { return std::exchange(presented_, false); }
  // The last rendered frame, rows top to bottom. False before the first frame.
  bool ReadFrame(Texture2D& out);
  // The GL context is about to go away: forget every GL object without touching GL.
  void ContextLost();

  // Figures of the last frame.
  struct Stats {
    int drawCalls = 0, meshesDrawn = 0, meshesCulled = 0, particles = 0, interfaceVertices = 0;
    int shadowCasters = 0, decals = 0, pointLights = 0, quality = 0;
    int coarseMeshes = 0;  // of meshesDrawn, drawn with their coarse stand-in
    int litMeshes = 0;     // of meshesDrawn, reached by a point light (the others shade none)
    int triangles = 0, shadowTriangles = 0;  // sent to the camera passes and to the sun's shadow map
    int viewWidth = 0, viewHeight = 0;       // pixels the cameras drew the scene at (the render scale)
    bool post = false, glitch = false, splatter = false;
  };
  const Stats& stats() const { return stats_; }
  // Liveness token for the front end, which may outlive the world.
  std::weak_ptr<int> lifetime() const { return lifetime_; }

 private:
  struct GpuMesh;
  struct GpuTexture;
  struct SpriteVertex;
  bool Init();
  void EnsureTarget(int w, int h);
  // Into the bound frame of frameW x frameH pixels (the window's size, or smaller by the render
  // scale).
  void DrawCamera(Camera& cam, int frameW, int frameH);
  // Whether the shadow of a caster with these bounds can fall inside the camera's view.
  bool ShadowCanReachView(const Camera& cam, const Bounds& caster, const Vec3& sunDir) const;
  // The pictures ModelSnapshots queued (engine/render/snapshot.h), drawn into the frame's
  // corner before the frame itself and read back into their textures.
  void DrawSnapshots();
  void BuildInterface();  // the interface's geometry for this frame (CPU only)
  void DrawInterface();
  // The finished frame: the full-screen pass over the scene (or the splatter alone), the
  // interface, the glitch.
  void Compose();
  GpuMesh* MeshFor(const MeshPtr& mesh);
  unsigned TextureFor(const Texture2D* tex, const TexturePtr& keepAlive);
  void BuildSprites(const Camera& cam, bool additive);
  void DrawSprites(const Mat4& viewProj, bool additive);
  void Prune();
  void ApplyQuality();
  void EnsureSurfaceTextures(int size);
  void EnsureSceneTarget(int w, int h);
  void DrawShadowMap(const Camera& cam);
  void DrawSky(const Camera& cam, const Mat4& viewProj);
  void DrawDecals(const Camera& cam, const Vec3& sunDir, const Vec3& sunColor);
  void DrawPost(float splatter, uint32_t pattern);
  void DrawSplatterOverlay(float splatter, uint32_t pattern);
  void DrawGlitch(float intensity);
  void SetFinishUniforms(unsigned program);
  struct LitVariant;
  // The lit program for these options (built on first use); null if it cannot be built.
  LitVariant* LitFor(bool surfaces, bool normalMaps, int shadowTaps, bool textured, int fogMode);
  // 0 plain, 1 with the splatter, 2 the splatter overlay, 3 and 4: 0 and 1 scaling a smaller scene
  // up to the window; false: unbuildable.
  static constexpr int kPostVariants = 5;
  bool UsePost(int variant);

  World& world_;
  std::string error_;
  bool software_ = false;
  bool context_ = true;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  Stats stats_;

  // GL objects.
  unsigned litProgram_ = 0, spriteProgram_ = 0, uiProgram_ = 0, skyProgram_ = 0;  // litProgram_: the bound variant
  unsigned depthProgram_ = 0, postProgram_ = 0, glitchProgram_ = 0;                // postProgram_: likewise
  unsigned postPrograms_[kPostVariants] = {};
  unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
  unsigned sceneFbo_ = 0, sceneTex_ = 0;  // the scene for the full-screen pass (post effects)
  unsigned sceneDepthRb_ = 0;             // its depth when smaller than the window; else depthRb_
  int sceneW_ = 0, sceneH_ = 0;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  Mat4 shadowMatrix_{1.0f};  // world -> shadow map [0, 1]³
  const Camera* floorCamera_ = nullptr;  // the camera drawn last, and the lowest y of what it drew
  float floorY_ = 0;
  bool shadowValid_ = false;
  unsigned detailArray_ = 0, normalArray_ = 0;
  int surfaceSize_ = 0;
  unsigned cloudTex_ = 0, splatTex_ = 0, glitchTex_ = 0;
  int glitchW_ = 0, glitchH_ = 0;
  int64_t glitchDrawnFrame_ = 0;  // the last frame the glitch drew; its frame copy goes soon after
  QualityProfile quality_;
  bool postThisFrame_ = false;
  int targetW_ = 0, targetH_ = 0;
  bool haveFrame_ = false;
  std::function<void()> presenter_;
  bool presented_ = false;     // Render() showed a frame since the front end last asked
  bool sceneWaiting_ = false;  // the scene frame holds a scene not yet shown
  bool composed_ = true;       // the frame holds the newest scene, finished
  float splatter_ = 0, glitch_ = 0;  // this frame's, from the cameras' effects
  uint32_t pattern_ = 1;
  unsigned emptyVao_ = 0;
  unsigned spriteVao_ = 0, spriteVbo_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0;
  size_t uiCapacity_ = 0;
  unsigned softTexture_ = 0;

  struct LitUniforms {
    int model, viewProj, normalMat, color, tex, useTex, texScale, emission, unlit, ambient, sunDir, sunColor,
        pointCount, pointPos, pointColor, camPos, fogMode, fogColor, fogParams, surface, tileInv, variation,
        roughness, metallic, detail, normalTex, normalMaps, shadow, shadowMat, shadows, shadowTexel, skyColor, detailScale;
  } lit_{};
  struct SpriteUniforms {
    int viewProj, tex, camPos, fogMode, fogColor, fogParams;
  } sprite_{};
  struct SkyUniforms {
    int invViewProj, camPos, top, horizon, cloudColor, cover, wind, time, sunDir, sunColor, clouds, fogColor, fog,
        octaves;
  } sky_{};
  struct PostUniforms {
    int scene, invSize, splat, splatter, pattern, aspect, sceneTexel;
  } post_{}, postVariants_[kPostVariants]{};
  std::unordered_map<int, std::unique_ptr<LitVariant>> litVariants_;
  uint64_t cameraPass_ = 0;
  int depthModel_ = -1, depthViewProj_ = -1;
  int glitchFrame_ = -1, glitchSize_ = -1, glitchTime_ = -1, glitchAmount_ = -1;
  int uiScreen_ = -1, uiTex_ = -1;

  std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const Texture2D*, std::unique_ptr<GpuTexture>> textures_;
  int64_t frames_ = 0;

  // Per-frame scratch, kept to avoid allocations.
  std::vector<Camera*> cameras_;
  struct DrawItem {
    float key;  // sort key: depth along the view
    MeshRenderer* renderer;
    bool coarse;  // draw its coarseMesh
    Bounds bounds;  // the renderer's world bounds this frame
  };
  std::vector<DrawItem> opaque_, transparent_, overlay_;
  std::vector<std::pair<float, const Light*>> pointScratch_;
  std::vector<SpriteVertex> spriteVerts_;
  std::vector<InterfaceItem> items_;
  InterfaceGeometry geometry_;
};

// Screen capture and PNG encoding (headless-safe).
class ScreenCapture {
 public:
  // The last frame the world's renderer drew, as a Texture2D of the screen's size. Headless (no
  // renderer) the texture is opaque black, with a log line.
  static TexturePtr CaptureScreenshotAsTexture(World& world);
  // Reads the last frame into `tex` (resized to the screen); false without a renderer.
  static bool ReadScreen(World& world, Texture2D& tex);
};

// PNG bytes of an image (channels 3 drops alpha, 4 keeps it). Empty on failure.
std::vector<uint8_t> EncodeToPNG(const Texture2D& tex, int channels = 4);
// Writes the PNG to `path` (parent folders are created); false with a log line naming the path.
bool WritePNG(const std::string& path, const Texture2D& tex, int channels = 3);

}  // namespace ash
