#pragma once
// Currencies and counters kept in the store (gold, cash, item counts, lifetime kills). Earning
// never runs them past kCounterMax: a sum that would is held there, so a balance near the int
// range never wraps into a negative one.
#include <string>

namespace counters {

constexpr int kCounterMax = 2'000'000'000;  // the most any currency or counter holds

// value + n held within [-kCounterMax, kCounterMax].
int Add(int value, int n);
// The stored int under `key` (default 0) plus n, held the same way.
int StoredPlus(const std::string& key, int n);
// The lifetime kill counters the quests read: one kill, and one boss kill when `boss`, written
// together as writes that may wait (stored with the level's payout or at the next scene load; a
// crash in the level loses that level's count, never a payout). The one place where they are
// counted.
void CountLifetimeKill(bool boss);

}  // namespace counters
