/*
 * Adds to stored counters, stopping at a limit instead of overflowing. Add and StoredPlus only
 * compute the new total; CountLifetimeKill also queues the write.
 */
#include "game/state/Counters.h"

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "game/state/Utility.h"

namespace counters {

int Add(int value, int n) {
  // Summed in 64 bits: 1,999,999,999 + 5 gives 2,000,000,004, which is then held at 2,000,000,000.
  const long long sum = static_cast<long long>(value) + n;
  return int(std::clamp<long long>(sum, -kCounterMax, kCounterMax));
}

int StoredPlus(const std::string& key, int n) { return Add(ash::PlayerPrefs::GetInt(key, 0), n); }

void CountLifetimeKill(bool boss) {
  ash::PrefsBatch batch;
  batch.SetInt(Utility::NoOfZombiesKill, StoredPlus(Utility::NoOfZombiesKill, 1));
  if (boss) batch.SetInt(Utility::NoOfBossZombie, StoredPlus(Utility::NoOfBossZombie, 1));
  ash::PlayerPrefs::CommitLater(batch);  // stored with the level's payout, or at the next scene load
}

}  // namespace counters
