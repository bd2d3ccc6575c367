/*
 * Enabling the object starts a coroutine that waits and then does the swap, so the wait begins
 * anew with a later enabling.
 */
#include "game/weapons/DisableAfterCustomTime.h"

using namespace ash;

void DisableAfterCustomTime::OnEnable() { StartCoroutine(CoroutineTodissapear(), "CoroutineTodissapear"); }

Routine DisableAfterCustomTime::CoroutineTodissapear() {
  co_await Wait{timeOfdisable};
  // The own object goes off last, because disabling it cancels this coroutine; an empty reference
  // skips only the switching on.
  if (GameObject* other = gameobjetToEnable.get()) other->SetActive(true);
  gameObject().SetActive(false);
}
