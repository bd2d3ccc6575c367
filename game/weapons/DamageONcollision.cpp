#include "game/weapons/DamageONcollision.h"

#include "engine/physics/collider.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "kits/fps/kit.h"

using namespace ash;

void DamageONcollision::Start() { damagevalue_ = kFlameDamage; }

void DamageONcollision::OnTriggerStay(Collider& other) {
  GameObject& struck = other.gameObject();
  if (struck.layer != fps::kEnemyLayer) return;
  // Only ordinary zombies burn: bosses and the dog carry other handlers.
  DamageHandler_Zombie* zombie = struck.transform().root()->gameObject().GetComponent<DamageHandler_Zombie>();
  if (!zombie) return;
  if (GameObject* fire = zombie->fireOnZombie.get()) fire->SetActive(true);
  // An explosion-type record carries no hit object, so the zombie takes it as a body hit.
  zombie->Damage(fps::DamageInfo(damagevalue_, &transform(), fps::DamageType::Explosion));
}
