#include "game/levelplay/DamageSplat.h"

#include <any>

#include "engine/core/log.h"
#include "engine/render/effects.h"

namespace {
ash::GameObject* PayloadObject(const std::any& payload) {
  if (const auto* ref = std::any_cast<ash::Ref<ash::GameObject>>(&payload)) return ref->get();
  if (auto* const* raw = std::any_cast<ash::GameObject*>(&payload)) return *raw;
  return nullptr;
}
}  // namespace

void DamageSplat::Start() {
  world().events.Subscribe("DamageEvent", this, [this](const std::any& p) {
    if (ash::GameObject* obj = PayloadObject(p)) OnDamage(*obj);
  });
  world().events.Subscribe("PlayerDeath", this, [this](const std::any& p) {
    if (ash::GameObject* obj = PayloadObject(p)) My_Player_dead(*obj);
  });
  registered_ = true;
}

void DamageSplat::OnDisable() {
  if (!registered_) return;
  world().events.Unsubscribe("DamageEvent", this);
  world().events.Unsubscribe("PlayerDeath", this);
  registered_ = false;
}

bool DamageSplat::IsLocalHumanCharacter(const ash::GameObject&) const { return false; }

void DamageSplat::OnDamage(ash::GameObject& obj) {
  if (IsLocalHumanCharacter(obj)) TriggerBloodSplatter(kSplatterDamage);
}

void DamageSplat::My_Player_dead(ash::GameObject& obj) {
  if (IsLocalHumanCharacter(obj)) SpawnDeathCamera(obj);
}

ash::GameObject* DamageSplat::SpawnDeathCamera(const ash::GameObject& dead) {
  if (!newcam) {
    ash::log::warn("DamageSplat: no death camera template; none created");
    return nullptr;
  }
  const ash::Vec3 at = dead.transform().position();
  return world().Instantiate(newcam, ash::Vec3(at.x, kDeathCameraHeight, at.z), dead.transform().rotation());
}

void DamageSplat::TriggerBloodSplatter(float damage) {
  lastSplatterDamage = damage;
  if (ash::Camera* cam = ash::Camera::main(world())) ash::BloodSplatter::On(cam->gameObject()).Hit(damage);
}
