#include "engine/render/snapshot.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "engine/render/render_system.h"

namespace ash {

namespace {

// Copies the enabled mesh renderers of `src`'s active subtree under `dst`, keeping the local
// poses, on the studio layer. Returns how many renderers were copied.
int CopyLooks(World& world, const Transform& src, GameObject& dst) {
  int copied = 0;
  if (auto* from = src.gameObject().GetComponent<MeshRenderer>(); from && from->enabled() && from->mesh) {
    auto* to = dst.AddComponent<MeshRenderer>();
    to->mesh = from->mesh;
    to->SetMaterial(from->sharedMaterial);
    to->variation = from->variation;
    to->castShadows = false;
    ++copied;
  }
  for (Transform* child : src.children()) {
    if (!child->gameObject().activeSelf()) continue;
    GameObject& part = world.CreateObject(child->gameObject().name, &dst.transform());
    part.layer = ModelSnapshots::kStudioLayer;
    part.transform().SetLocalPose(child->localPosition(), child->localRotation(), child->localScale());
    copied += CopyLooks(world, *child, part);
  }
  return copied;
}

void CollectBounds(const Transform& t, Bounds& out, bool& any) {
  if (auto* r = t.gameObject().GetComponent<MeshRenderer>(); r && r->mesh) {
    const Bounds b = r->worldBounds();
    if (!any) out = b;
    out.Encapsulate(b.min);
    out.Encapsulate(b.max);
    any = true;
  }
  for (Transform* child : t.children()) CollectBounds(*child, out, any);
}

}  // namespace

bool ModelSnapshots::Available(World& world) { return world.GetSystem<RenderSystem>() != nullptr; }

TexturePtr ModelSnapshots::Take(const Template& model, const SnapshotFraming& framing) {
  if (!Available(world_)) return nullptr;
  // Built where nothing wakes up, copied, thrown away.
  GameObject& holder = world_.CreateObject("SnapshotHolder");
  holder.SetActive(false);
  GameObject* built = world_.Instantiate(model, Vec3(0), Quat(1, 0, 0, 0), &holder.transform());
  const Vec3 at{float(studios_++ % 64) * 100.0f, kStudioDepth, 0};
  GameObject& studio = world_.CreateObject("Snapshot " + model.name);
  studio.layer = kStudioLayer;
  studio.transform().SetPosition(at);
  int copied = 0;
  if (built) {
    studio.transform().SetLocalRotation(built->transform().localRotation());
    studio.transform().SetLocalScale(built->transform().localScale());
    copied = CopyLooks(world_, built->transform(), studio);
  }
  world_.Destroy(holder);
  const float yaw = glm::radians(framing.yaw), pitch = glm::radians(framing.pitch);
  // The scene's sun lights the studio too: turn the studio so that the camera stands on the
  // sun's side, the light coming a little from the camera's left (a lit face, modelled by shade).
  for (Light* l : RenderScene::Of(world_).lights())
    if (l->type == Light::Type::Directional) {
      const Vec3 toSun = -l->transform().forward();
      if (std::abs(toSun.x) + std::abs(toSun.z) > 1e-3f) {
        const float sunYaw = std::atan2(toSun.x, toSun.z);
        const float turn = sunYaw + glm::radians(35.0f) - yaw;
        studio.transform().SetRotation(glm::angleAxis(turn, Vec3(0, 1, 0)) * studio.transform().rotation());
      }
      break;
    }
  Bounds box;
  bool any = false;
  CollectBounds(studio.transform(), box, any);
  if (!copied || !any) {
    log::warn("snapshot: template '{}' draws nothing; no picture", model.name);
    world_.Destroy(studio);
    return nullptr;
  }

  // Frame the bounding sphere from the asked direction.
  const float radius = std::max(0.05f, glm::length(box.extents()) * std::max(1.0f, framing.margin));
  const float halfFov = glm::radians(std::clamp(framing.fieldOfView, 5.0f, 120.0f)) * 0.5f;
  const float distance = radius / std::sin(halfFov);
  const Vec3 local{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
  const Vec3 toCamera = studio.transform().rotation() * local;
  GameObject& camObj = world_.CreateObject("Camera", &studio.transform());
  camObj.SetActive(false);  // drawn only when the renderer takes the picture
  camObj.transform().SetPosition(box.center() + toCamera * distance);
  camObj.transform().LookAt(box.center());
  auto* cam = camObj.AddComponent<Camera>();
  cam->fieldOfView = framing.fieldOfView;
  cam->nearClipPlane = std::max(0.02f, distance - radius * 1.5f);
  cam->farClipPlane = distance + radius * 2.0f;
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = framing.background;
  cam->cullingMask = 1u << kStudioLayer;

  auto tex = std::make_shared<Texture2D>();
  tex->name = "snapshot_" + model.name;
  const int size = std::clamp(framing.size, 8, 1024);
  tex->Resize(size, size);
  pending_.push_back({studio.self(), cam, tex});
  return tex;
}

}  // namespace ash
