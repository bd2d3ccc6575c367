/*
 * Answers where cameras look, what they can see, how bright lights are and how much space
 * renderers take up, without drawing anything. Cameras, lights and renderers enter the world's
 * RenderScene when enabled and leave it when disabled; Camera::main and isVisible walk that
 * registry. isVisible passes a renderer's world box to CanSee, so a box that is too small makes a
 * visible object count as hidden.
 */
#include "engine/render/render.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace ash {

// --- camera ---

Camera* Camera::main(World& world) {
  for (Camera* c : RenderScene::Of(world).cameras())
    if (c->gameObject().CompareTag("MainCamera") && !c->gameObject().destroyed()) return c;
  return nullptr;
}

void Camera::OnEnable() { RenderScene::Of(world()).Add(this); }
void Camera::OnDisable() { RenderScene::Of(world()).Remove(this); }

// At least 1 pixel, so that aspect and the screen conversions do not divide by 0 on an empty
// screen or viewport.
int Camera::pixelWidth() const { return std::max(1, int(std::lround(Canvas::screenSize.x * rect.width))); }
int Camera::pixelHeight() const { return std::max(1, int(std::lround(Canvas::screenSize.y * rect.height))); }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  const float n = std::max(nearClipPlane, 1e-4f);
  // The far plane must lie beyond the near one, since the projection divides by their difference.
  const float f = std::max(farClipPlane, n + 1e-3f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect(), n, f);
}

Mat4 Camera::overlayProjectionMatrix() const {
  const float fov = std::clamp(overlayFieldOfView > 0 ? overlayFieldOfView : fieldOfView, 0.01f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect(), 0.01f, 20.0f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix() * view;
  // w equals the depth in front of the camera, so it reaches 0 beside the camera and turns
  // negative behind it. There x and y come out mirrored: check that the returned z is positive
  // before using them.
  const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  return {rect.x * Canvas::screenSize.x + v.x * float(pixelWidth()),
          rect.y * Canvas::screenSize.y + v.y * float(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const float nx = ((screen.x - rect.x * Canvas::screenSize.x) / float(pixelWidth())) * 2 - 1;
  const float ny = ((screen.y - rect.y * Canvas::screenSize.y) / float(pixelHeight())) * 2 - 1;
  const float ty = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
  // Reverses the projection at depth z: with a 60 degree field of view and z = 10 the top edge
  // lies 10 * tan(30) = 5.77 m above the view axis.
  const Vec3 local{nx * screen.z * ty * aspect(), ny * screen.z * ty, screen.z};
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  // Any positive depth gives the same direction; at 0 the point would be the camera itself,
  // leaving nothing to normalize.
  const Vec3 nearPoint = ScreenToWorldPoint(Vec3(screen, 1.0f));
  const Vec3 origin = transform().position();
  return Ray{origin, glm::normalize(nearPoint - origin)};
}

bool Camera::CanSee(const Bounds& b) const {
  // Planes of the view volume from the rows of the view-projection matrix (each as a x + b y +
  // c z + d >= 0 inside); the box is out when its most inward corner is outside one plane.
  const Mat4 m = glm::transpose(viewProjection());
  // glm indexes columns, so the transpose makes m[i] a row. Inside means -w <= x <= w, which
  // becomes row 3 plus or minus row 0, and likewise for y and z.
  const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (const Vec4& p : planes) {
    const Vec3 corner{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
    if (p.x * corner.x + p.y * corner.y + p.z * corner.z + p.w < 0) return false;
  }
  return true;
}

// --- lights ---

float Light::IntensityAt(float t) const {
  if (flicker <= 0) return intensity;
  // Two incommensurate waves and a hashed step: a lamp that mostly burns and sometimes drops.
  const Vec3 p = transform().position();  // lamps in different places flicker out of step
  const float seed = std::fmod(std::abs(p.x * 12.9898f + p.y * 78.233f + p.z * 37.719f), 97.0f);
  const float x = t * flickerSpeed + seed;
  const float wave = 0.5f + 0.25f * std::sin(x * 2.3f) + 0.25f * std::sin(x * 5.7f + 1.3f);
  // Times within one whole unit of x share a hash, so a drop lasts 1 / flickerSpeed seconds, 0.125
  // s at the default 8. The top byte is below 40 in about 16 % of steps.
  const uint32_t step = uint32_t(std::floor(x)) * 2654435761u;
  const float drop = ((step >> 24) & 0xff) < 40 ? 1.0f : 0.0f;
  // The weights add up to 1: at full flicker the wave alone takes at most 35 % of the light, and a
  // drop at least 65 %.
  const float dip = std::clamp(0.35f * wave + 0.65f * drop, 0.0f, 1.0f);
  return intensity * (1.0f - std::clamp(flicker, 0.0f, 1.0f) * dip);
}

void Light::OnEnable() { RenderScene::Of(world()).Add(this); }
void Light::OnDisable() { RenderScene::Of(world()).Remove(this); }

// --- renderers ---

Material& Renderer::material() {
  // The copy is made once and kept until SetMaterial clears the flag; with no shared material it
  // starts from a default one.
  if (!ownsMaterial_) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
    sharedMaterial->name += " (instance)";
    ownsMaterial_ = true;
  }
  return *sharedMaterial;
}

void Renderer::OnEnable() {
  RenderScene& scene = RenderScene::Of(world());
  // A value of 0 or more is kept, so disabling and enabling again does not change the look.
  if (variation < 0) variation = float(scene.NextSeed() >> 8) / float(1u << 24);
  scene.Add(this);
}
void Renderer::OnDisable() { RenderScene::Of(world()).Remove(this); }

bool Renderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  const Bounds b = worldBounds();
  // Shifting by 32 or more is undefined, so layers outside 0..31 get no bit and count as not
  // visible.
  const uint32_t layerBit = gameObject().layer >= 0 && gameObject().layer < 32 ? (1u << gameObject().layer) : 0u;
  for (Camera* c : RenderScene::Of(world()).cameras())
    if ((c->cullingMask & layerBit) && c->CanSee(b)) return true;
  return false;
}

Bounds MeshRenderer::worldBounds() const {
  const Vec3 p = transform().position();
  if (!mesh) return {p, p};
  return mesh->bounds().Transformed(transform().localToWorld());
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index < 0 || index >= positionCount()) {
    log::warn("LineRenderer '{}': SetPosition({}) outside 0..{}; ignored", gameObject().name, index, positionCount() - 1);
    return;
  }
  points_[size_t(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vec3(0.0f);
  return points_[size_t(index)];
}

Vec3 LineRenderer::WorldPoint(int index) const {
  const Vec3 p = GetPosition(index);
  return useWorldSpace ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::worldBounds() const {
  if (points_.empty()) return {transform().position(), transform().position()};
  Bounds b{WorldPoint(0), WorldPoint(0)};
  for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPoint(i));
  // Pads all axes by half the wider end, since the strip turns to face the camera and its width
  // can point any way.
  const float w = std::max(startWidth, endWidth) * 0.5f;
  return {b.min - Vec3(w), b.max + Vec3(w)};
}

Bounds Billboard::worldBounds() const {
  const Vec3 c = centre();
  const float r = std::max(size.x, size.y) * 0.5f;
  return {c - Vec3(r), c + Vec3(r)};
}

}  // namespace ash
