/*
 * Polls the stored count in Update instead of being told of changes; an absent count reads as 0
 * and hides the model.
 */
#include "game/weapons/GranadeShowinHand.h"

#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "game/state/Utility.h"

void GranadeShowinHand::Update() {
  if (ash::MeshRenderer* r = gameObject().GetComponent<ash::MeshRenderer>())
    r->SetEnabled(ash::PlayerPrefs::GetInt(Utility::GRANADE, 0) != 0);
}
