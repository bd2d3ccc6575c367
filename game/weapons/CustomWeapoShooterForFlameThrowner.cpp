#include "game/weapons/CustomWeapoShooterForFlameThrowner.h"

#include "engine/physics/collider.h"
#include "engine/render/particles.h"
#include "game/weapons/ControlParticleSystem.h"

using namespace ash;

ControlParticleSystem* CustomWeapoShooterForFlameThrowner::Flames() const {
  Transform* first = transform().GetChild(0);
  return first ? first->gameObject().GetComponent<ControlParticleSystem>() : nullptr;
}

void CustomWeapoShooterForFlameThrowner::SwitchFlames(bool on) {
  ControlParticleSystem* flames = Flames();
  if (!flames) return;
  for (const Ref<ParticleSystem>& ps : flames->listparticle)
    if (ParticleSystem* p = ps.get()) p->emission.enabled = on;
  if (GameObject* holder = flames->colliderObject.get())
    if (Collider* c = holder->GetComponent<Collider>()) c->SetEnabled(on);
}

void CustomWeapoShooterForFlameThrowner::Fire() {
  const std::weak_ptr<LifeToken> token = lifeToken();
  WeaponShooter::Fire();
  // The fire step may have emptied a magazine and switched this weapon away (its stop step has
  // then switched the flames off); lighting them again would leave a put-away weapon burning.
  const auto alive = token.lock();
  if (!alive || !alive->alive || !isActiveAndEnabled()) return;
  SwitchFlames(true);
}

void CustomWeapoShooterForFlameThrowner::OnStop_Attack() {
  WeaponShooter::OnStop_Attack();
  SwitchFlames(false);
}

void CustomWeapoShooterForFlameThrowner::DryFire() { SwitchFlames(false); }
