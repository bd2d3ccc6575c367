/*
 * Activates the listed objects again on every frame the renderer is visible, skipping empty
 * references.
 */
#include "game/zombies/UIOfZombie.h"

#include "engine/render/render.h"

void UIOfZombie::Update() {
  const ash::Renderer* r = renderer.get();
  if (!r || !r->isVisible()) return;
  for (const ash::Ref<ash::GameObject>& o : uiofZombieboss)
    if (ash::GameObject* g = o.get()) g->SetActive(true);
}
