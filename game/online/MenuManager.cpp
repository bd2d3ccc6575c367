#include "game/online/MenuManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/interface.h"
#include "game/ads/AdMob.h"
#include "game/online/DummyFire.h"
#include "game/flow/SceneManagement.h"
#include "game/online/OnlineService.h"
#include "game/state/Counters.h"
#include "game/state/MissionController.h"
#include "game/state/Utility.h"
#include "kits/character/events.h"
#include "kits/character/locomotion.h"
#include "kits/character/network.h"
#include "kits/character/spawn.h"

using namespace ash;

namespace {
// C#'s "00": at least two digits, rounded to the nearest whole number (halves away from zero).
std::string TwoDigits(double v) {
  const long long n = std::llround(v);
  const std::string digits = std::to_string(n < 0 ? -n : n);
  return (n < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}
}  // namespace

std::string MenuManager::CountdownText(double seconds) {
  return TwoDigits(std::floor(seconds / 60)) + " : " + TwoDigits(std::fmod(seconds, 60)) + " ";
}

void MenuManager::Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void MenuManager::SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}

net::NetClient* MenuManager::client() const {
  auto* s = character::NetworkSession::Of(world());
  return s ? s->client() : nullptr;
}

void MenuManager::Awake() {
  if (m_PerspectiveToggle) {
    m_PerspectiveToggle->SetIsOn(true);
    m_PerspectiveToggle->interactable = false;
  }
  character::RegisterEvent<net::Player, Ref<GameObject>>(
      world(), character::kOnPlayerEnteredRoom, this,
      [this](net::Player p, Ref<GameObject> c) { OnPlayerEnteredRoom(p, c); });
  character::RegisterEvent<net::Player, Ref<GameObject>>(
      world(), character::kOnPlayerLeftRoom, this, [this](net::Player p, Ref<GameObject> c) { OnPlayerLeftRoom(p, c); });
  character::RegisterEvent<Ref<GameObject>>(world(), character::kPlayerDeath, this,
                                            [this](Ref<GameObject> c) { PlayerDeath(c); });
}

void MenuManager::OnEnable() {
  if (!ClaimSingleInstance(*this, instance)) return;
  if (MissionController::instance) roomClosingTime = MissionController::instance->waitTimeforSearching;
  if (OnlineOptions::roomWait >= 0) roomClosingTime = OnlineOptions::roomWait;
  AdMob::dynamicButtonChanged = [this](float banner) { DynamicButtonChanged(banner); };
}

void MenuManager::Start() { log::info("lobby: ready (it connects only when asked)"); }

void MenuManager::OnDestroy() {
  character::UnregisterAll(world(), this);
  if (net::NetClient* c = client(); c && listenerId_) c->RemoveListener(listenerId_);
  // The live lobby, or one that let go of `instance` when leaving: its hooks go with it.
  if (instance.get() == this || !instance) {
    instance = nullptr;
    AdMob::dynamicButtonChanged = nullptr;
  }
}

void MenuManager::Log(const std::string& text) {
  SetText(logText, text);
  StartCoroutine(MakeLogBlack());
}

Routine MenuManager::MakeLogBlack() {
  co_await Wait{2};
  SetText(logText, "");
}

void MenuManager::SetStatus(const std::string& status) { SetText(m_Status, status); }

void MenuManager::OpenMultiplayerPanel() {
  Show(multiplayerPanel, true);
  Show(matchingPanel, true);
  Show(offlIneCanvas, false);
  ActiveChar();
}

void MenuManager::ActiveChar() {
  const int chosen = PlayerPrefs::GetInt(Utility::SELECTEDCHARACTER, 0);
  for (size_t i = 0; i < chosseCharLIst.size(); ++i) Show(chosseCharLIst[i], int(i) == chosen);
}

void MenuManager::NextCharChoose() {
  const int next = PlayerPrefs::GetInt(Utility::SELECTEDCHARACTER, 0) == 0 ? 1 : 0;
  PlayerPrefs::SetInt(Utility::SELECTEDCHARACTER, next);
  if (chosseCharLIst.size() >= 2) {
    Show(chosseCharLIst[1], next == 1);
    Show(chosseCharLIst[0], next == 0);
  }
}

void MenuManager::RegisterNetListener() {
  net::NetClient* c = client();
  if (!c || listenerId_) return;
  net::NetListener l;
  l.onConnectedToMaster = [this] { OnConnectedToMaster(); };
  l.onJoinRandomFailed = [this](net::Refusal, const std::string&) {
    if (net::NetClient* cl = client()) cl->CreateRoom({uint8_t(std::clamp(m_MaxPlayerCount, 0, 255)), true});
    Log("No rooms available. Creating a room.");
    SetStatus("No rooms available. Creating a room.");
  };
  l.onCreateRoomFailed = [this](net::Refusal, const std::string&) {
    m_IsConnecting = false;
    if (m_ConnectButton) m_ConnectButton->interactable = true;
    Log("connection failed");
  };
  l.onJoinedRoom = [this] { OnJoinedRoom(); };
  l.onPlayerEntered = [](const net::Player& p) { log::info("lobby: {} entered the room", p.nickname); };
  l.onPlayerLeft = [this](const net::Player& p) { OnPlayerLeftNetwork(p); };
  l.onMasterClientSwitched = [](const net::Player&) { MasterclientSwitched.Invoke(); };
  l.onDisconnected = [](net::Refusal, const std::string& why) { log::info("lobby: disconnected: {}", why); };
  listenerId_ = c->AddListener(std::move(l));
}

void MenuManager::Connect() {
  if (m_IsConnecting) return;
  // No network link while the server lies beyond this machine: the notice, nothing else changes.
  if (OnlineService::UsesOutsideNetwork() && !Application::networkLinkUp()) {
    Log("poor connection");
    return;
  }
  net::NetClient* c = OnlineService::Of(world()).Client();
  if (!c) {
    Log("poor connection");
    return;
  }
  RegisterNetListener();
  if (c->IsConnected()) {
    c->JoinRandomRoom();
    SetStatus("Joining an existing room.");
  } else {
    c->ConnectUsingSettings(OnlineService::Of(world()).Settings(), kGameVersion);
    SetStatus("Connecting to the networking service.");
  }
  connectTimeout_ = StartCoroutine(OnfailedConnect(), "OnfailedConnect");
  SetText(logText, "connecting");
  m_IsConnecting = true;
  if (m_ConnectButton) m_ConnectButton->interactable = false;
  if (m_PerspectiveToggle) m_PerspectiveToggle->interactable = false;
}

Routine MenuManager::OnfailedConnect() {
  co_await Wait{6};
  StartCoroutine(MakeLogBlack());
  m_IsConnecting = false;
  if (m_ConnectButton) m_ConnectButton->interactable = true;
}

void MenuManager::OnConnectedToMaster() {
  if (!m_IsConnecting) return;  // the attempt timed out; the next connect joins at once
  StopCoroutine(connectTimeout_);
  net::NetClient* c = client();
  world().trace.Emit("online_connected");
  c->SetLocalPlayerProperties({{character::kCharNo, int32_t(PlayerPrefs::GetInt(Utility::SELECTEDCHARACTER, 0))}});
  c->JoinRandomRoom();
  SetStatus("Joining an existing room.");
  Show(connectButton, false);
  Show(characTerChooseBase, false);
}

void MenuManager::OnJoinedRoom() {
  net::NetClient* c = client();
  Log("connected");
  // "Player" + the room's count at the moment of joining, which is this client's place in the
  // list (read as the place: players who joined in the same moment are already counted here).
  const int seat = c->LocalPlayer() ? c->PositionOf(c->LocalPlayer()->actor) : c->PlayerCount();
  const std::string nickname = "Player" + std::to_string(seat);
  c->SetNickname(nickname);
  m_IsConnecting = false;
  if (m_ConnectButton) m_ConnectButton->interactable = true;
  Show(connectButton, false);
  Show(characTerChooseBase, false);
  Show(searchingPanel, true);
  SetText(upperPanelText, "ONLINE BATTLE");
  world().trace.Emit("room_joined", {{"nickname", nickname}, {"players", c->PlayerCount()}});
  StartCoroutine(afterJoinRoom(), "afterJoinRoom");
  if (AdMob::instance) AdMob::instance->HideBanner();
}

Routine MenuManager::afterJoinRoom() {
  co_await Wait{2};
  net::NetClient* c = client();
  if (!c || !c->InRoom()) co_return;
  if (c->IsMasterClient()) {
    startTime = c->ServerTime();
    c->SetRoomProperties({{kStartTime, startTime}});
  } else {
    // The master writes it 2 s after it joined; a joiner that came sooner waits for it.
    co_await Until{[this] {
      net::NetClient* cl = client();
      return !cl || !cl->InRoom() || cl->RoomProperty(kStartTime).has_value();
    }};
    c = client();
    if (!c || !c->InRoom()) co_return;
    const auto v = c->RoomProperty(kStartTime);
    if (const double* d = std::get_if<double>(&*v)) startTime = *d;
    else if (const int32_t* i = std::get_if<int32_t>(&*v)) startTime = *i;
  }
  startTimer = true;
  SetStatus("Connected to a room. Loading the level.");
  // The master loads the match scene for the room (whoever joins later follows the room's scene).
  if (c->IsMasterClient() && c->RoomScene() != m_SceneName) c->LoadLevel(m_SceneName);
}

void MenuManager::Update() {
  if (!startTimer) return;
  net::NetClient* c = client();
  if (!c) return;
  timer = c->ServerTime() - startTime;
  // The listeners of "SpawnAi" (teammates, zombies, controls) live in the match scene: with a
  // short waiting time the threshold can come before that scene is up, and then it waits for it.
  if (timer > 0 && timer - (roomClosingTime - 10) > 0 && MatchSceneUp()) SpawnAiplayer();
  const double remaining = roomClosingTime - timer;
  if (static_cast<long long>(remaining) >= 1) SetText(timertextOfRoomclose, CountdownText(remaining));
  if (inSideGame) MatchClock();
}

bool MenuManager::MatchSceneUp() const {
  const Scene* active = world().scenes.GetActiveScene();
  return active && !world().scenes.hasPendingLoads() && active->name() == world().scenes.Canonical(m_SceneName);
}

void MenuManager::SpawnAiplayer() {
  net::NetClient* c = client();
  // Seats are filled only while the room waits: three humans who met in time leave `spawnAi`
  // set, and one of them leaving during the match (or after its end) must not bring in a
  // teammate, add a fourth name to the board or start the match again.
  if (!spawnAi || inSideGame || !c || c->PlayerCount() > 2) return;
  const int humans = c->PlayerCount();
  if (humans == 1) {
    if (secondPlayerchar.size() > 1) Show(secondPlayerchar[1], true);
    if (thirdplayerChar.size() > 1) Show(thirdplayerChar[1], true);
    character::ExecuteEvent(world(), character::kSpawnAi, 1);
    scoreList.Add("Player2", 0);
    if (punuserIDText.size() > 1) SetText(punuserIDText[1], "Player2");
    playerSortList.Add("Player2", 0);
    if (punscoretext.size() > 1) SetText(punscoretext[1], "0");
  } else {
    if (thirdplayerChar.size() > 1) Show(thirdplayerChar[1], true);
    character::ExecuteEvent(world(), character::kSpawnAi, 2);
  }
  scoreList.Add("Player3", 0);
  if (punuserIDText.size() > 2) SetText(punuserIDText[2], "Player3");
  if (punscoretext.size() > 2) SetText(punscoretext[2], "0");
  playerSortList.Add("Player3", 0);
  spawnAi = false;
  c->SetRoomOpen(false);
  SetText(statText, "OPPONENT FOUND");
  world().trace.Emit("seats_filled", {{"humans", humans}});
  StartCoroutine(DisableMultiplayerPanel(), "DisableMultiplayerPanel");
}

void MenuManager::OnPlayerEnteredRoom(const net::Player& player, Ref<GameObject> character) {
  net::NetClient* c = client();
  if (!c || !character) return;
  const int k = c->PositionOf(player.actor);
  if (!charAll.Contains(player.userId)) {
    charAll.Add(player.userId, character);
    scoreList.Add(player.userId, 0);
    const size_t row = charAll.size() - 1;
    auto* view = character->GetComponent<character::NetworkView>();
    const std::string label = view && view->IsMine() ? "you" : "Player" + std::to_string(k);
    if (row < punuserIDText.size()) SetText(punuserIDText[row], label);
    playerSortList.Add(label, 0);
    if (row < punscoretext.size()) SetText(punscoretext[row], "0");
  }
  if (k >= 2) TeammateGivesWay(k);
  const int count = c->PlayerCount();
  if (count == 1 || count == 2) {
    StartCoroutine(ActiveAllPlayerChar());
  } else if (count == 3) {
    SetText(statText, "OPPONENT FOUND");
    StartCoroutine(ActiveAllPlayerChar());
    StartCoroutine(DisableMultiplayerPanel(), "DisableMultiplayerPanel");
  }
}

// A human in a seat that a teammate already holds: its join reached the server just before the
// room closed, while the clients were filling the seats. The teammate gives way (the master
// removes it for everyone), so the room never holds more characters than seats; the human keeps
// the seat's board label. Humans are keyed by user id, teammates by "Player" + seat.
void MenuManager::TeammateGivesWay(int seat) {
  const std::string key = "Player" + std::to_string(seat);
  if (Ref<GameObject>* o = charAll.Find(key); o && (!*o || (*o)->GetComponent<DummyFire>())) charAll.Remove(key);
  scoreList.Remove(key);
  auto* s = character::NetworkSession::Of(world());
  if (!s || !s->IsMasterClient()) return;
  for (DummyFire* d : world().FindObjectsOfType<DummyFire>())
    if (d->aicahrno == seat) {
      log::info("online: a human took seat {}; its teammate gives way", seat);
      s->Destroy(d->gameObject());
    }
}

Routine MenuManager::ActiveAllPlayerChar() {
  co_await Wait{1};
  net::NetClient* c = client();
  if (!c) co_return;
  const auto& players = c->PlayerList();
  const std::vector<Ref<GameObject>>* seats[3] = {&firstplayerCHar, &secondPlayerchar, &thirdplayerChar};
  for (size_t i = 0; i < players.size() && i < 3; ++i) {
    const int n = character::SpawnManager::CharNoOf(players[i]);
    if (n >= 0 && size_t(n) < seats[i]->size()) Show((*seats[i])[size_t(n)], true);
  }
}

Routine MenuManager::DisableMultiplayerPanel() {
  if (timertextOfRoomclose) timertextOfRoomclose->SetEnabled(false);
  // The match starts 10 s of server clock after this moment: every client of the room reaches
  // the same start (and end) however its own frames kept up while waiting.
  net::NetClient* atStart = client();
  const double due = atStart ? atStart->ServerTime() + 10 : 0;
  co_await Wait{10};
  Show(multiplayerPanel, false);
  Show(matchingPanel, false);
  for (auto* list : {&chosseCharLIst, &firstplayerCHar, &secondPlayerchar})
    for (auto& o : *list) Show(o, false);
  const bool first = !inSideGame;
  inSideGame = true;
  if (net::NetClient* c = client()) gamestarttime = due > 0 ? due : c->ServerTime();
  // The time left of this very frame, so the HUD never reads a stale zero.
  gameTime = mAxtimer;
  Show(disconnect, true);
  if (first) world().trace.Emit("match_started");
  if (MultiplayerGameStartLogEvent) MultiplayerGameStartLogEvent();
}

void MenuManager::MatchClock() {
  net::NetClient* c = client();
  matchtime = c->ServerTime() - gamestarttime;
  if (gameTime >= 0) gameTime = mAxtimer - matchtime;
  if (matchtime > mAxtimer && !matchend) {
    matchend = true;
    Show(scorePanel, true);
    const bool won = winOrlooseText && winOrlooseText->text == "YOU WIN !";
    if (won && !rewardPaid_) {
      rewardPaid_ = true;
      Show(recievedCashObject, true);
      PlayerPrefs::SetInt(Utility::CASH, counters::StoredPlus(Utility::CASH, 100));
    }
    nlohmann::json board = nlohmann::json::object();
    for (const auto& [label, kills] : playerSortList.items()) board[label] = kills;
    world().trace.Emit("match_ended", {{"result", won ? "won" : "lost"}, {"board", board}});
  }
}

void MenuManager::UpdateScoreShow() {
  std::string leader;
  int best = 0;
  size_t row = 0;
  for (const auto& [key, kills] : scoreList.items()) {
    if (row < punscoretext.size()) SetText(punscoretext[row], std::to_string(kills));
    if (kills > best) {
      best = kills;
      leader = key;
    }
    ++row;
  }
  auto sorted = playerSortList.items();
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (size_t p = 0; p < sorted.size(); ++p) {
    if (p < punuserIDText.size()) SetText(punuserIDText[p], sorted[p].first);
    if (p < punscoretext.size()) SetText(punscoretext[p], std::to_string(sorted[p].second));
  }
  net::NetClient* c = client();
  const std::string me = c ? c->UserId() : std::string();
  SetText(winOrlooseText, !leader.empty() && leader == me ? "YOU WIN !" : "YOU LOOSE !");
}

void MenuManager::PlayerDeath(Ref<GameObject> character) {
  if (!character) return;
  // An AI teammate is keyed by its seat; a human by its owner's user id.
  for (const auto& [key, obj] : charAll.items())
    if (obj.get() == character.get()) {
      charAll.Remove(key);
      return;
    }
}

void MenuManager::OnPlayerLeftRoom(const net::Player& player, Ref<GameObject>) { charAll.Remove(player.userId); }

void MenuManager::OnPlayerLeftNetwork(const net::Player& player) {
  if (inSideGame) return;
  net::NetClient* c = client();
  charAll.Remove(player.userId);
  scoreList.Remove(player.userId);
  const std::string nick = c->LocalPlayer() ? c->LocalPlayer()->nickname : std::string();
  if (nick == "Player2" || nick == "Player3")
    if (Ref<GameObject>* mine = charAll.Find(c->UserId()); mine && *mine) {
      Transform& t = (*mine)->transform();
      const Vec3 p = t.position();
      if (auto* loco = (*mine)->GetComponent<character::CharacterLocomotion>())
        loco->SetPosition(Vec3(p.x, p.y, p.z - 10));
      else
        t.SetPosition(Vec3(p.x, p.y, p.z - 10));
    }
  if (player.nickname == "Player1") {
    if (nick == "Player2") c->SetNickname("Player1");
    else if (nick == "Player3") c->SetNickname("Player2");
  } else if (player.nickname == "Player2" && nick == "Player3") {
    c->SetNickname("Player2");
  }
  playerSortList.Clear();
  const auto& players = c->PlayerList();
  for (size_t i = 0; i < players.size(); ++i)
    playerSortList.Add(players[i].isLocal ? "you" : "Player" + std::to_string(i + 1), 0);
}

void MenuManager::ExitBuutonClick() {
  if (scorePanel && scorePanel->activeInHierarchy()) Disconnect();
  else Show(exitPanel, true);
}

void MenuManager::Disconnect() {
  Show(multiplayerPanel, false);
  Show(matchingPanel, false);
  instance = nullptr;
  if (net::NetClient* c = client()) {
    if (listenerId_) c->RemoveListener(listenerId_);
    listenerId_ = 0;
    c->Disconnect();
  }
  world().trace.Emit("online_left");
  if (SceneManagement::instance) SceneManagement::instance->LoadScene("Uimission");
  else world().scenes.LoadScene("Uimission");
  Show(scorePanel, false);
  for (auto* list : {&chosseCharLIst, &firstplayerCHar, &secondPlayerchar})
    for (auto& o : *list) Show(o, false);
  Show(connectButton, true);
  Show(characTerChooseBase, true);
  startTime = 0;
  startTimer = false;
  inSideGame = false;
  gameTime = 0;
  Show(disconnect, false);
  world().Destroy(gameObject());
}

void MenuManager::DynamicButtonChanged(float adPixel) {
  if (!connectButton) return;
  auto* rt = connectButton->GetComponent<RectTransform>();
  const Canvas* canvas = nullptr;
  for (const Transform* p = &connectButton->transform(); p; p = p->parent())
    if (auto* c = p->gameObject().GetComponent<Canvas>()) canvas = c;
  if (!rt || !canvas) return;
  // The pivot goes to (H − safe height) + banner + 10 screen pixels above the bottom edge, as the
  // main menu lifts its buttons; x and depth stay.
  const float target = float(Screen::height()) - Screen::safeArea().height + adPixel + 10.0f;
  const Rect r = ScreenRectOf(*rt);
  const float pivotFromBottom = Canvas::screenSize.y - (r.y + r.height * (1.0f - rt->pivot.y));
  const float scale = canvas->scaleFactor();
  if (scale > 0) rt->anchoredPosition.y += (target - pivotFromBottom) / scale;
}
