#pragma once
// The 3D scene as the renderer sees it: materials, cameras, lights, renderers (meshes, lines,
// billboards; particles in particles.h) and the per-world render settings (ambient light, fog,
// sky). Everything here works headless: no GL call is made outside the RenderSystem, and
// visibility is answered from the cameras' frusta on the CPU.
//
// Coordinates follow the engine: +x right, +y up, +z forward (left-handed), metres, degrees.
// Screen points are pixels with the origin at the bottom-left corner; z is the distance in metres
// in front of the camera.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui.h"

namespace ash {

class Camera;
class Light;
class Renderer;

struct Material {
  std::string name;
  Color color = Color::white();
  TexturePtr mainTexture;            // none: plain colour
  Vec2 textureScale{1, 1};           // tiling of mainTexture
  Color emissionColor = Color::black();  // light of its own, times the "_EmissionScaleUI" value (1 when unset)
  bool unlit = false;                // colour as is, no lighting (fog still applies)
  bool transparent = false;          // alpha blended, drawn after the opaque objects, far to near
  bool additive = false;             // adds its light (colour x alpha) to what lies behind: flashes, tracers;
                                     // drawn with the transparent objects, writes no depth
  // Procedural detail (relief, roughness, colour variation), mapped along the object's axes in
  // metres; vertices that name a surface of their own (Mesh::Part::surface) override it.
  Surface surface = Surface::None;
  float detailScale = 1;             // times the surface's own tile size: > 1 coarser, < 1 finer
  float roughness = -1;              // [0, 1]; < 0: the surface's own (plain colour: 0.75)
  float metallic = 0;                // [0, 1]
  std::unordered_map<std::string, float> floats;  // named shader values

  void SetFloat(const std::string& name, float v) { floats[name] = v; }
  float GetFloat(const std::string& name, float fallback = 0) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
  }
  bool HasProperty(const std::string& name) const { return floats.count(name) != 0; }
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};
using MaterialPtr = std::shared_ptr<Material>;

struct RenderSettings {
  Color ambientLight{0.38f, 0.38f, 0.42f, 1};
  bool fog = false;
  enum class FogMode { Linear, Exponential, ExponentialSquared } fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.55f, 1};
  float fogDensity = 0.01f;                      // exponential modes, per metre
  float fogStartDistance = 0, fogEndDistance = 300;  // linear mode, metres
  Color skyTopColor{0.32f, 0.45f, 0.65f, 1};     // cameras that clear with the sky
  Color skyHorizonColor{0.72f, 0.76f, 0.80f, 1};
  // The sky dome: ash clouds drifting under the gradient, lit from the sun's side.
  float cloudCover = 0.55f;                      // [0, 1] share of the sky under cloud
  Color cloudColor{0.34f, 0.31f, 0.30f, 1};
  Vec2 cloudWind{0.010f, 0.004f};                // cloud tiles per second of game time
  float fogMaxOpacity = 1;                       // [0, 1] the most fog hides; below 1 far, large shapes stay readable
  float exposure = 1;                            // tone mapping: scene light times this before the curve
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0, 0, 1};  // unit
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

// The registry of one world's cameras, lights and renderers (those active and enabled).
class RenderScene : public WorldSystem {
 public:
  explicit RenderScene(World&) {}
  static RenderScene& Of(World& w) { return w.GetOrAddSystem<RenderScene>(); }
  RenderSettings settings;

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  void Add(Camera* c) { cameras_.push_back(c); }
  void Add(Light* l) { lights_.push_back(l); }
  void Add(Renderer* r) { renderers_.push_back(r); }
  void Remove(Camera* c) { std::erase(cameras_, c); }
  void Remove(Light* l) { std::erase(lights_, l); }
  void Remove(Renderer* r) { std::erase(renderers_, r); }
  uint32_t NextSeed() { return seed_ = seed_ * 1664525u + 1013904223u; }  // particle systems

 private:
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Renderer*> renderers_;
  uint32_t seed_ = 12345;
};

class Camera : public Component {
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };
  float fieldOfView = 60;      // vertical, degrees (zoom narrows it)
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  float depth = 0;              // cameras draw in increasing depth
  uint32_t cullingMask = ~0u;   // layers drawn (bit = GameObject::layer)
  Rect rect{0, 0, 1, 1};        // viewport, fractions of the screen, bottom-left origin
  // Vertical degrees of the overlay pass (MeshRenderer::overlay, the first-person weapon), so the
  // weapon keeps its size while the view zooms; <= 0: fieldOfView.
  float overlayFieldOfView = 0;

  // The enabled camera on an active object tagged "MainCamera" (null: none).
  static Camera* main(World& world);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Mat4 worldToCameraMatrix() const;  // rigid: the camera's position and rotation, no scale
  Mat4 projectionMatrix() const;
  Mat4 overlayProjectionMatrix() const;  // overlayFieldOfView, clip planes 0.01 .. 20 m
  Mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;  // x, y in [0, 1] inside the view
  Ray ScreenPointToRay(const Vec2& screen) const;
  // Whether any part of the box may be in view (frustum test, conservative).
  bool CanSee(const Bounds& worldBounds) const;

  void OnEnable() override;
  void OnDisable() override;
};

class Light : public Component {
 public:
  enum class Type { Directional, Point };
  Type type = Type::Directional;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;  // point lights, metres
  float flicker = 0;       // [0, 1] how deep the light dips at random (street lamps, fire)
  float flickerSpeed = 8;  // dips per second, roughly
  bool shadows = true;     // directional light: casts the shadow map when the quality allows
  // The intensity this frame at `time` seconds (the flicker applied); headless-safe.
  float IntensityAt(float time) const;

  void OnEnable() override;
  void OnDisable() override;
};

// Anything drawn in the 3D scene.
class Renderer : public Component {
 public:
  MaterialPtr sharedMaterial;  // may be shared by many renderers
  // This renderer's own material: a copy of the shared one made on first use (so changing it,
  // e.g. a glow value, touches no other object).
  Material& material();
  void SetMaterial(MaterialPtr m) { sharedMaterial = std::move(m); ownsMaterial_ = false; }
  // [0, 1) per-instance variation of the surface detail (where its pattern sits, a slight tint),
  // so that two zombies of one template do not look cloned. Drawn from the scene on enable
  // unless set (>= 0).
  float variation = -1;

  // Whether the renderer is in view of any enabled camera that draws its layer.
  bool isVisible() const;
  virtual Bounds worldBounds() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool ownsMaterial_ = false;
};

class MeshRenderer : public Renderer {
 public:
  MeshPtr mesh;
  bool castShadows = true;  // into the sun's shadow map (flat ground slabs never do)
  // Drawn over the world (the first-person weapon, its flash and casings): after everything else
  // the camera draws, on a cleared depth buffer, with the camera's overlay projection; so it never
  // sinks into a wall or a zombie in front of the player. Never culled, casts no shadow.
  bool overlay = false;
  // A coarser stand-in for `mesh` (the same shape, size and colours with fewer round segments),
  // drawn in view wherever the object's bounding sphere spans fewer than `coarseBelowPixels`
  // pixels of the camera's height, and always into the sun's shadow map (whose texels are larger
  // than the difference). Null or 0 px: `mesh` in view.
  MeshPtr coarseMesh;
  float coarseBelowPixels = 0;
  // Drawn into the sun's shadow map instead of `coarseMesh` (then `mesh`): a far lighter proxy of
  // the same outline (round shapes of a few segments, the parts too small for the map's texels
  // left out). Null: the coarse stand-in casts. Never drawn in view.
  MeshPtr shadowMesh;
  Bounds worldBounds() const override;
};

// A strip through points, facing the camera; widths in metres, colours blend along it.
class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;  // else the points are in the object's local space
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::white(), endColor = Color::white();
  bool loop = false;

  int positionCount() const { return int(points_.size()); }
  void SetPositionCount(int n) { points_.resize(size_t(std::max(0, n)), Vec3(0.0f)); }
  void SetPosition(int index, const Vec3& p);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& points) { points_ = points; }
  Vec3 WorldPoint(int index) const;
  Bounds worldBounds() const override;

 private:
  std::vector<Vec3> points_;
};

// A camera-facing bar above an object (health bars): a background and a fill from the left.
class Billboard : public Renderer {
 public:
  Vec2 size{1.0f, 0.12f};   // metres
  Vec3 offset{0, 2.2f, 0};  // from the object's position, world axes
  Color color = Color::green();
  Color backgroundColor{0, 0, 0, 0.6f};
  float fillAmount = 1;     // [0, 1]
  Vec3 centre() const { return transform().position() + offset; }
  Bounds worldBounds() const override;
};

}  // namespace ash
