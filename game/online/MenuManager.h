#pragma once
// The online lobby: character choice, connect, random join or create, the room's start time and
// the match scene; then, on every client from the shared server clock, the room countdown, seat
// filling with AI teammates, character registration, seat avatars and the match start; the
// match clock, score board, roster upkeep and the winner's 100 cash; leaving.
//
// One instance kept across scene loads (the lobby's panels live under its object and survive the
// match scene load). All times are seconds; the countdown and the match run on the server clock.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "services/net/client.h"

// A dictionary that keeps insertion order (the roster and kill tables are walked in it).
template <class V>
class OrderedMap {
 public:
  bool Contains(const std::string& k) const { return Find(k) != nullptr; }
  V* Find(const std::string& k) {
    for (auto& e : items_)
      if (e.first == k) return &e.second;
    return nullptr;
  }
  const V* Find(const std::string& k) const {
    for (auto& e : items_)
      if (e.first == k) return &e.second;
    return nullptr;
  }
  // Adds when absent (C#'s Add would throw on a duplicate; here the first entry stays).
  bool Add(const std::string& k, V v) {
    if (Contains(k)) return false;
    items_.emplace_back(k, std::move(v));
    return true;
  }
  bool Remove(const std::string& k) {
    return std::erase_if(items_, [&](const auto& e) { return e.first == k; }) != 0;
  }
  void Clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::vector<std::pair<std::string, V>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, V>> items_;
};

class MenuManager : public ash::Component {
 public:
  static inline ash::Ref<MenuManager> instance;
  static inline ash::Event<> MasterclientSwitched;
  // Hooks for the analytics service; empty: skipped.
  static inline std::function<void()> MultiplayerGameStartLogEvent;
  static constexpr const char* kGameVersion = "2.1.9";
  static constexpr const char* kStartTime = "StartTime";

  bool m_AutoConnect = false;
  int m_MaxPlayerCount = 8;
  ash::Ref<ash::Button> m_ConnectButton;
  ash::Ref<ash::Text> m_Status;
  std::string m_SceneName = "DemoRoom";
  ash::Ref<ash::Toggle> m_PerspectiveToggle;
  ash::Ref<ash::GameObject> multiplayerPanel, matchingPanel, scorePanel, disconnect;
  OrderedMap<ash::Ref<ash::GameObject>> charAll;
  OrderedMap<int> scoreList;
  std::vector<ash::Ref<ash::Text>> punuserIDText, punscoretext;  // 3 rows each
  bool m_IsConnecting = false;
  bool startTimer = false;
  double startTime = 0, timer = 0, matchtime = 0, mAxtimer = 180, roomClosingTime = 80, gameTime = 0,
         gamestarttime = 0;
  bool inSideGame = false;
  ash::Ref<ash::Text> winOrlooseText;
  std::vector<ash::Ref<ash::GameObject>> chosseCharLIst, firstplayerCHar, secondPlayerchar, thirdplayerChar;
  ash::Ref<ash::GameObject> characTerChooseBase, connectButton, searchingPanel, offlIneCanvas, exitPanel,
      recievedCashObject;
  ash::Ref<ash::Text> statText, upperPanelText, timertextOfRoomclose, logText;
  bool spawnAi = true;
  bool matchend = false;
  OrderedMap<int> playerSortList;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OpenMultiplayerPanel();
  void ActiveChar();
  void NextCharChoose();
  void Connect();
  void ExitBuutonClick();
  void Disconnect();
  void DynamicButtonChanged(float adPixel);
  void SetStatus(const std::string& status);
  void SpawnAiplayer();
  void UpdateScoreShow();
  void PlayerDeath(ash::Ref<ash::GameObject> character);
  void OnPlayerEnteredRoom(const ash::net::Player& player, ash::Ref<ash::GameObject> character);
  void OnPlayerLeftRoom(const ash::net::Player& player, ash::Ref<ash::GameObject> character);

  // "{0} : {1} " of a time in seconds, each part with the pattern "00" (Part of the countdown).
  static std::string CountdownText(double seconds);
  ash::net::NetClient* client() const;
  bool MatchSceneUp() const;  // the match scene is the active scene
  bool rewardPaid() const { return rewardPaid_; }

 private:
  void RegisterNetListener();
  void OnConnectedToMaster();
  void OnJoinedRoom();
  void OnPlayerLeftNetwork(const ash::net::Player& player);
  void TeammateGivesWay(int seat);
  void Log(const std::string& text);
  void MatchClock();
  ash::Routine MakeLogBlack();
  ash::Routine OnfailedConnect();
  ash::Routine afterJoinRoom();
  ash::Routine ActiveAllPlayerChar();
  ash::Routine DisableMultiplayerPanel();
  static void Show(const ash::Ref<ash::GameObject>& o, bool on);
  static void SetText(const ash::Ref<ash::Text>& t, const std::string& s);

  ash::RoutineHandle connectTimeout_;
  int listenerId_ = 0;
  bool rewardPaid_ = false;
};
