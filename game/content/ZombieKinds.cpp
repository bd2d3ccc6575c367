/*
 * Turns the text of the kinds file into a table indexed by zombie type and holds the one table the
 * rest of the game reads. Load fetches the text and passes it to Parse, which runs ReadTable, and
 * that calls ReadKind for each entry. Current and Use share the table in Slot: Use fills or
 * replaces it, and Current loads the default file only when the slot is still empty.
 */
#include "game/content/ZombieKinds.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "game/state/DataFile.h"
#include "game/state/DataPath.h"

namespace {

using datafile::json;

// Checks the value as a double and narrows it last, so the range test sees the number in the file,
// not a rounded float. With minimumIncluded false the lower end is shut out: health 0 fails, while
// speed 0 passes. The lines after each Fail count on it not returning.
float Number(const json& obj, const std::string& path, const char* key, double minimum, double maximum,
             bool minimumIncluded = true) {
  const json& v = datafile::Require(obj, path, key);
  const std::string at = datafile::Child(path, key);
  if (!v.is_number()) datafile::Fail(at, "expected a number, got " + datafile::Shown(v));
  const double d = v.get<double>();
  const bool aboveMinimum = minimumIncluded ? d >= minimum : d > minimum;
  if (!aboveMinimum || d > maximum)
    datafile::Fail(at, std::string("expected a number in ") + (minimumIncluded ? "[" : "(") + json(minimum).dump() + ", " +
                           json(maximum).dump() + "], got " + datafile::Shown(v));
  return float(d);
}

ZombieKindNumbers ReadKind(const json& obj, const std::string& path) {
  datafile::RequireObject(obj, path);
  datafile::RequireKnownKeys(obj, path, {"health", "size", "speed", "acceleration", "stoppingDistance", "deathDelay"});
  ZombieKindNumbers k;
  k.health = Number(obj, path, "health", 0, 100000, false);
  k.size = Number(obj, path, "size", 0.1, 10);
  k.speed = Number(obj, path, "speed", 0, 50);
  k.acceleration = Number(obj, path, "acceleration", 0, 100);
  k.stoppingDistance = Number(obj, path, "stoppingDistance", 0, 50);
  const json& delay = datafile::Require(obj, path, "deathDelay");
  const std::string at = datafile::Child(path, "deathDelay");
  // Shape and length come first because the loop below indexes elements 0 and 1.
  if (!delay.is_array() || delay.size() != 2)
    datafile::Fail(at, "expected [min, max] in seconds, got " + datafile::Shown(delay));
  for (size_t i = 0; i < 2; ++i)
    if (!delay[i].is_number() || delay[i].get<double>() < 0 || delay[i].get<double>() > 60)
      datafile::Fail(datafile::Index(at, i), "expected seconds in [0, 60], got " + datafile::Shown(delay[i]));
  k.deathDelayMin = delay[0].get<float>();
  k.deathDelayMax = delay[1].get<float>();
  // Equal ends pass, so [1.5, 1.5] is a valid delay.
  if (k.deathDelayMin > k.deathDelayMax) datafile::Fail(at, "min above max, got " + datafile::Shown(delay));
  return k;
}

ZombieKinds::Table ReadTable(const json& root) {
  datafile::RequireObject(root, "");
  datafile::RequireKnownKeys(root, "", {"kinds"});
  const json& kinds = datafile::Require(root, "", "kinds");
  datafile::RequireObject(kinds, "kinds");
  ZombieKinds::Table table{};
  for (const auto& [name, value] : kinds.items()) {
    int kind = -1;
    for (int k = 0; k < MissionController::kZombieTypeCount; ++k)
      if (MissionController::ZombieTypeName(k) == name) kind = k;
    // An unmatched name leaves kind at -1, which must stop here: as a size_t it would index far
    // outside the table.
    if (kind < 0) datafile::Fail(datafile::Child("kinds", name.c_str()), "not a zombie kind");
    table[size_t(kind)] = ReadKind(value, datafile::Child("kinds", name.c_str()));
  }
  // The loop above shows that each name in the file is a kind; this one shows that each kind is in
  // the file. Together they leave no entry at its defaults.
  for (int k = 0; k < MissionController::kZombieTypeCount; ++k)
    if (!datafile::Find(kinds, std::string(MissionController::ZombieTypeName(k)).c_str()))
      datafile::Fail("kinds", "missing \"" + std::string(MissionController::ZombieTypeName(k)) + "\", got " +
                                  datafile::Shown(kinds));
  return table;
}

std::optional<ZombieKinds::Table>& Slot() {
  static std::optional<ZombieKinds::Table> table;  // set once at start (or on first use)
  return table;
}

}  // namespace

std::optional<ZombieKinds::Table> ZombieKinds::Parse(const std::string& text, const std::string& source,
                                                     std::string& error) {
  return datafile::ParseDocument<Table>(text, source, error, ReadTable);
}

// The path doubles as the source name in Parse's messages. Unreadable text returns empty before
// any parsing.
std::optional<ZombieKinds::Table> ZombieKinds::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = datafile::ReadTextFile(path, error);
  if (!text) return std::nullopt;
  return Parse(*text, path, error);
}

const ZombieKinds::Table& ZombieKinds::Current() {
  if (!Slot()) {
    std::string error;
    Slot() = Load(DataPath("zombies.json"), error);
    if (!Slot()) {
      ash::log::error("zombie kinds: {}", error);
      std::abort();  // the game checks the file at start; only a tool without data gets here
    }
  }
  return *Slot();
}

// Overwrites the table in place, so references taken earlier from Current see the new numbers.
void ZombieKinds::Use(const Table& table) { Slot() = table; }
