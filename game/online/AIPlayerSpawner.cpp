/*
 * Fills the empty seats of an online match with room-owned teammates when the spawn event arrives,
 * on the master client only, so that each is created once.
 */
#include "game/online/AIPlayerSpawner.h"

#include "engine/core/log.h"
#include "kits/character/events.h"
#include "kits/character/network.h"

using namespace ash;

void AIPlayerSpawner::Awake() {
  instance = self<AIPlayerSpawner>();
  character::RegisterEvent<int>(world(), character::kSpawnAi, this, [this](int n) { SpawnCharacter(n); });
}

void AIPlayerSpawner::OnDisable() { character::UnregisterEvent(world(), character::kSpawnAi, this); }

void AIPlayerSpawner::OnDestroy() {
  character::UnregisterAll(world(), this);
  // Cleared only while it still points here, so another spawner's claim survives.
  if (instance.get() == this) instance = nullptr;
}

void AIPlayerSpawner::SpawnCharacter(int playernumber) {
  log::info("online: {} human(s); filling the empty seats", playernumber);
  auto* s = character::NetworkSession::Of(world());
  if (!s || !s->IsMasterClient()) return;
  const Vec3 base = aispawnPos ? aispawnPos->transform().position() : transform().position();
  // One human gives two teammates, at 0 and 1 × `offset`; three or more give none.
  for (int i = 0; i < 3 - playernumber; ++i)
    s->InstantiateRoomObject(kTemplate, base + offset * float(i), Quat(1, 0, 0, 0));
}
