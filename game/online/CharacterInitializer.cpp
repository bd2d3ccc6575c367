#include "game/online/CharacterInitializer.h"

#include "engine/core/log.h"
#include "game/online/ZombieHealthNew.h"
#include "kits/character/locomotion.h"

using namespace ash;

void CharacterInitializer::Awake() {
  auto* v = gameObject().GetComponent<character::NetworkView>();
  if (!v) return;
  view = v->self<character::NetworkView>();
  v->ObserveInt([this] { return int32_t(score); }, [this](int32_t s) { score = s; });
}

void CheckLocalPlayer::Start() {
  auto* v = gameObject().GetComponent<character::NetworkView>();
  if (v && !v->IsMine()) {
    if (canvasForVirtualControl) canvasForVirtualControl->SetActive(false);
    log::info("remote");
    return;
  }
  // The local player sees through its character's eyes.
  if (GameObject* cam = world().FindWithTag("MainCamera")) {
    cam->transform().SetParent(&transform(), false);
    cam->transform().SetLocalPosition(eye);
    cam->transform().SetLocalRotation(Quat(1, 0, 0, 0));
  }
}

void OnlinePlayerWeapon::Start() {
  auto* loco = gameObject().GetComponent<character::CharacterLocomotion>();
  auto* use = loco ? loco->GetAbility<character::UseAbility>() : nullptr;
  if (use) use->use = [this] { Shoot(); };
}

void OnlinePlayerWeapon::Shoot() {
  auto* look = gameObject().GetComponent<character::LocalLookSource>();
  if (!look || !look->target || !look->target->activeInHierarchy()) return;
  GameObject* struck = look->target.get();
  auto* health = struck->GetComponentInParent<ZombieHealthNew>();
  if (!health || !health->IsAlive()) return;
  ++shots_;
  const Vec3 from = transform().position(), to = struck->transform().position();
  const Vec3 d = to - from;
  health->Damage(damage, to, glm::length(d) > 0 ? glm::normalize(d) : Vec3(0, 0, 1), 0, 1, 0, &gameObject(), struck);
}
