/*
 * Follows the local player's character and turns its hits and its death into a lens splatter and a
 * death camera. Start subscribes to the world's events and then scans the views already in the
 * session; both routes lead to OnAttachCharacter, which moves the hit listener to that character.
 * Hits and deaths are checked against IsLocalHumanCharacter again on arrival, so those of other
 * characters are dropped. OnDisable undoes the subscriptions, and OnDestroy drops the hit
 * listener.
 */
#include "game/levelplay/DamageSplat.h"

#include "engine/core/log.h"
#include "engine/render/effects.h"
#include "kits/character/events.h"
#include "kits/character/locomotion.h"
#include "kits/character/network.h"
#include "services/net/client.h"

using namespace ash;

void DamageSplat::Start() {
  character::RegisterEvent<Ref<GameObject>>(world(), character::kPlayerDeath, this, [this](Ref<GameObject> c) {
    if (c) My_Player_dead(*c);
  });
  character::RegisterEvent<net::Player, Ref<GameObject>>(world(), character::kOnPlayerEnteredRoom, this,
                                                         [this](const net::Player&, Ref<GameObject> c) {
                                                           if (c && IsLocalHumanCharacter(*c)) OnAttachCharacter(*c);
                                                         });
  registered_ = true;
  // The character may have entered before this component started.
  if (auto* session = character::NetworkSession::Of(world()))
    for (character::NetworkView* v : session->Views())
      if (IsLocalHumanCharacter(v->gameObject())) OnAttachCharacter(v->gameObject());
}

void DamageSplat::OnDisable() {
  // The flag is set in Start, so a component disabled before that has nothing to undo.
  if (!registered_) return;
  character::UnregisterEvent(world(), character::kPlayerDeath, this);
  character::UnregisterEvent(world(), character::kOnPlayerEnteredRoom, this);
  StopListening();
  registered_ = false;
}

void DamageSplat::OnDestroy() { StopListening(); }

bool DamageSplat::IsLocalHumanCharacter(const GameObject& obj) {
  const auto* loco = obj.GetComponent<character::CharacterLocomotion>();
  const auto* view = obj.GetComponent<character::NetworkView>();
  // A missing locomotion or view, or a view that is not networked, counts as not local.
  if (!loco || loco->aiControlled || !view || !view->networked()) return false;
  return view->IsMine() && !view->IsRoomObject();
}

void DamageSplat::OnAttachCharacter(GameObject& obj) {
  character = obj.self();
  ListenTo(obj);
}

void DamageSplat::ListenTo(GameObject& obj) {
  // The entry event and the scan in Start can both report the same character; this keeps it to one
  // subscription.
  if (listened_.get() == &obj) return;
  StopListening();
  listened_ = obj.self();
  character::RegisterEvent<float, Vec3, Vec3, Ref<GameObject>>(
      character::ObjectEvents::Of(obj), character::kDamageEvent, this,
      std::function<void(float, Vec3, Vec3, Ref<GameObject>)>([this](float, Vec3, Vec3, Ref<GameObject>) {
        if (listened_) OnDamage(*listened_);
      }));
}

void DamageSplat::StopListening() {
  // The character may be gone already; then only the reference is cleared.
  if (GameObject* o = listened_.get())
    if (auto* e = o->GetComponent<character::ObjectEvents>()) e->bus.Unsubscribe(character::kDamageEvent, this);
  listened_ = nullptr;
}

void DamageSplat::OnDamage(GameObject& obj) {
  if (IsLocalHumanCharacter(obj)) TriggerBloodSplatter(kSplatterDamage);
}

void DamageSplat::My_Player_dead(GameObject& obj) {
  if (IsLocalHumanCharacter(obj)) SpawnDeathCamera(obj);
}

GameObject* DamageSplat::SpawnDeathCamera(const GameObject& dead) {
  if (!newcam) {
    log::warn("DamageSplat: no death camera template; none created");
    return nullptr;
  }
  const Vec3 at = dead.transform().position();
  // Only the height is replaced: a character that died at (4, 0.2, -3) gets its camera at (4, 1.7,
  // -3).
  return world().Instantiate(newcam, Vec3(at.x, kDeathCameraHeight, at.z), dead.transform().rotation());
}

void DamageSplat::TriggerBloodSplatter(float damage) {
  // Both records are updated even without a main camera, so they count triggers, not visible
  // splatters.
  lastSplatterDamage = damage;
  ++splatters;
  if (Camera* cam = Camera::main(world())) BloodSplatter::On(cam->gameObject()).Hit(damage);
}
