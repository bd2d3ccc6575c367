/*
 * Applies hits to health and carries a death from the lethal hit to removal or revival. Damage
 * runs Die directly or through the DieAfter coroutine, with deathPending_ marking a death already
 * under way. Die then destroys the object, or deactivates it and passes it to a Respawner, whose
 * Bring coroutine revives it. PlayerDamageHandler reuses the sound and template steps but never
 * destroys its object.
 */
#include "kits/fps/damage.h"

#include <algorithm>

#include "engine/core/log.h"
#include "kits/fps/player.h"

namespace ash::fps {

// --- DamageHandler ---

void DamageHandler::Awake() {
  if (!audioSource)
    if (AudioSource* a = gameObject().GetComponent<AudioSource>()) audioSource = a->self<AudioSource>();
}

void DamageHandler::Damage(const DamageInfo& info) {
  if (!isActiveAndEnabled() || health <= 0) return;
  if (deathPending_) {
    // Health was restored from outside (a health kit) after a lethal hit: that death is off.
    deathPending_ = false;
    // Otherwise the earlier timer would keep running and could end a later death's delay too soon.
    StopCoroutine("DieAfter");
  }
  source = info.source;
  originator = info.originator;
  // Negative damage heals up to the cap: health 90 with damage -30 gives min(120, 100) = 100.
  health = std::min(health - info.damage, maxHealth);
  if (health > 0 || deathPending_) return;
  deathPending_ = true;
  if (instantKill) {
    Die();
    return;
  }
  // The two bounds may come in either order, and negative ones count as zero: (3, -1) gives a
  // delay between 0 and 3 seconds.
  const float lo = std::max(0.0f, std::min(deathDelay.x, deathDelay.y));
  const float hi = std::max(0.0f, std::max(deathDelay.x, deathDelay.y));
  const float delay = random().Range(lo, hi);
  StartCoroutine(DieAfter(delay), "DieAfter");
}

Routine DamageHandler::DieAfter(float seconds) {
  co_await Wait{seconds};
  if (health > 0) {  // healed while the delay ran
    deathPending_ = false;
    co_return;
  }
  Die();
}

void DamageHandler::PlayDeathSound() {
  AudioSource* a = audioSource.get();
  if (!a || !deathSound) return;
  const float pitch = time().timeScale;
  a->pitch = pitch;
  // The handler's object usually goes away now, so the sound plays from an object of its own.
  PlayClipAt(world(), deathSound, transform().position(), a, pitch);
}

void DamageHandler::SpawnDeathTemplates() {
  const Vec3 pos = transform().position();
  const Quat rot = transform().rotation();
  for (const Template& t : deathTemplates) {
    if (!t) continue;
    if (GameObject* o = world().Instantiate(t, pos, rot)) SendTargetedEvent(*o, "SetSource", originator);
  }
}

void DamageHandler::Die() {
  if (!BeginDeath()) return;
  PlayDeathSound();
  SpawnDeathTemplates();
  RespawnOrDestroy();
}

bool DamageHandler::BeginDeath() {
  instantKill = false;
  return isActiveAndEnabled();
}

void DamageHandler::RespawnOrDestroy() {
  if (Respawner* r = respawner.get()) {
    RemoveDecals(gameObject());
    gameObject().SetActive(false);
    r->Schedule(*this);
  } else {
    world().Destroy(gameObject());
  }
}

void DamageHandler::Revive() {
  health = maxHealth;
  deathPending_ = false;
}

// --- PlayerDamageHandler ---

void PlayerDamageHandler::Awake() {
  DamageHandler::Awake();
  if (isLocalPlayer) Kit::Of(world()).localPlayer = self<PlayerDamageHandler>();
  RegisterMessage("Damage", [this](const std::any& a) {
    // any_cast matches the exact type only, so each accepted number type is tried in turn.
    if (const float* f = std::any_cast<float>(&a)) Damage(*f);
    else if (const double* d = std::any_cast<double>(&a)) Damage(float(*d));
    else if (const int* i = std::any_cast<int>(&a)) Damage(float(*i));
    else log::warn("'{}': \"Damage\" message without a number; ignored", gameObject().name);
  });
}

void PlayerDamageHandler::OnDestroy() {
  Kit& kit = Kit::Of(world());
  // Another handler may have registered since, and its entry must stay.
  if (kit.localPlayer.get() == this) kit.localPlayer.reset();
}

void PlayerDamageHandler::Die() {
  if (!BeginDeath()) return;
  PlayDeathSound();
  SpawnDeathTemplates();
  if (PlayerEventHandler* p = gameObject().GetComponent<PlayerEventHandler>()) {
    // ForceStop asks no stop condition, so nothing can keep an activity running past death, and
    // onDeath listeners find all three ended.
    p->attack.ForceStop();
    p->reload.ForceStop();
    p->zoom.ForceStop();
  }
  onDeath.Invoke();
  if (Respawner* r = respawner.get()) {
    gameObject().SetActive(false);
    r->Schedule(*this);
  }
}

// --- Respawner ---

void Respawner::Schedule(DamageHandler& handler) {
  if (!isActiveAndEnabled()) {
    log::warn("respawner on '{}' is inactive; '{}' stays dead", gameObject().name, handler.gameObject().name);
    return;
  }
  // Passed as a Ref because the handler may be destroyed during the delay; Bring then ends without
  // doing anything.
  StartCoroutine(Bring(handler.self<DamageHandler>()));
}

Routine Respawner::Bring(Ref<DamageHandler> h) {
  co_await Wait{delay};
  DamageHandler* d = h.get();
  if (!d) co_return;
  if (GameObject* sp = spawnPoint.get()) {
    d->transform().SetPosition(sp->transform().position());
    d->transform().SetRotation(sp->transform().rotation());
  }
  // Health is restored before activation, so the object does not come back active with zero
  // health, at which Damage would ignore every hit.
  d->Revive();
  d->gameObject().SetActive(true);
}

}  // namespace ash::fps
