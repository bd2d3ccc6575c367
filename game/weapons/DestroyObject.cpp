/*
 * The wait runs in a named coroutine begun by Start; DestroyGameObject is public, so a direct call
 * removes the object without waiting.
 */
#include "game/weapons/DestroyObject.h"

using namespace ash;

void DestroyObject::Start() { StartCoroutine(DestroyAfterWait(), "DestroyGameObject"); }

Routine DestroyObject::DestroyAfterWait() {
  co_await Wait{waitTime};
  DestroyGameObject();
}

void DestroyObject::DestroyGameObject() { world().Destroy(gameObject()); }
