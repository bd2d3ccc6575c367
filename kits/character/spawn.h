#pragma once
// The spawn manager of a match scene: places the local player's character and tells every
// client about every human character.
//
// Each client creates its own character (a player-owned networked object, so only its owner
// streams it and it goes with its owner) from its player property "Char_No": 0 → the first
// template, any other value → the second; placed at spawn point (room position − 1), wrapping,
// else at the manager's position plus `offset` × (position − 1). Every client, for every human
// character it learns of (its own included), raises "OnPlayerEnteredRoom" (player, character)
// once the object exists, and "OnPlayerLeftRoom" (player, character) just before the character
// of a leaver is removed.
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "services/net/client.h"

namespace ash::character {

class NetworkView;

inline constexpr const char* kCharNo = "Char_No";

class SpawnManager : public Component {
 public:
  std::vector<std::string> characterTemplates;  // [0] for "Char_No" 0, [1] for any other value
  std::vector<Ref<GameObject>> spawnPoints;
  Vec3 offset{2, 0, 0};                         // per room position when there are no spawn points

  void Awake() override;
  void OnDestroy() override;
  void Start() override;

  // The template a "Char_No" value picks.
  std::string TemplateFor(int charNo) const;
  static int CharNoOf(const net::Player& p);  // 0 when absent or not an int
  bool spawned() const { return spawned_; }

 private:
  bool IsCharacterTemplate(const std::string& name) const;
  void SpawnLocal();
  void OnViewCreated(NetworkView& v);
  void OnViewRemoved(NetworkView& v);
  std::map<uint32_t, net::Player> owners_;  // character view → its player, kept for the departure
  bool spawned_ = false;
};

}  // namespace ash::character
