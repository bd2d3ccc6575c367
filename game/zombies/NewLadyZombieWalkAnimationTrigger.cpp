/*
 * Hands a falling zombie from physics to its animator on landing, and works once because the
 * component destroys itself.
 */
#include "game/zombies/NewLadyZombieWalkAnimationTrigger.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

void NewLadyZombieWalkAnimationTrigger::OnCollisionEnter(const ash::Collision& collision) {
  // Without a collider the collision's object serves; with neither, the contact is ignored.
  const ash::GameObject* other = collision.collider ? &collision.collider->gameObject() : collision.gameObject;
  if (!other || other->layer != kGroundLayer) return;
  if (ash::Animator* a = animator.get()) a->SetTrigger("Walk");
  if (ash::Rigidbody* body = gameObject().GetComponent<ash::Rigidbody>()) world().Destroy(*body);
  world().Destroy(*this);
}
