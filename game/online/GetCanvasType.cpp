/*
 * Drives the match HUD and two other clocks. GetCanvasType and DD poll MenuManager every frame and
 * skip the frame while it has no instance, so the time they show is the lobby's, not their own.
 * TimerMultiplayer instead measures from a start time shared through the room properties, and uses
 * MenuManager only to open the score panel. The spawn event and the match start can each reveal
 * controls; running out of time hides them.
 */
#include "game/online/GetCanvasType.h"

#include <cmath>

#include "engine/prefs/prefs.h"
#include "game/online/MenuManager.h"
#include "game/state/Utility.h"
#include "kits/character/events.h"
#include "kits/character/network.h"

using namespace ash;

int GetCanvasType::PictureOf(const std::string& code) {
  if (code == "GUN1" || code == "GUN5") return 0;  // the fifth weapon shows the first picture
  if (code == "GUN2") return 1;
  if (code == "GUN3") return 2;
  if (code == "GUN4") return 3;
  return -1;
}

void GetCanvasType::SetPicture(const Ref<Image>& image, const std::string& code) {
  const int i = PictureOf(code);
  // An unknown code (-1), a short list or an empty slot leaves the image as it was.
  if (!image || i < 0 || size_t(i) >= gunspriteList.size() || !gunspriteList[size_t(i)]) return;
  image->sprite = gunspriteList[size_t(i)]->sprite;
  image->spriteName = gunspriteList[size_t(i)]->spriteName;
}

void GetCanvasType::OnEnable() {
  character::RegisterEvent<int>(world(), character::kSpawnAi, this, [this](int n) { StartspawnZombie(n); });
  SetPicture(primaryWeaponimage, PlayerPrefs::GetString(Utility::PRIMARYWEAPON, Utility::GUN));
  SetPicture(secondaryWeaponImage, PlayerPrefs::GetString(Utility::SECONDARYWEAPON, Utility::GUN));
}

// The spawn handler captures this, so it must not outlive the enabled state.
void GetCanvasType::OnDisable() { character::UnregisterAll(world(), this); }

void GetCanvasType::ShowGroups(bool on) {
  for (int i = 0; i < 2 && i < transform().childCount(); ++i) transform().GetChild(i)->gameObject().SetActive(on);
}

void GetCanvasType::Start() {
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
  for (auto& o : controlsimage)
    if (o)
      if (auto* img = o->GetComponent<Image>()) img->SetEnabled(false);
  if (textTimer) textTimer->SetActive(false);
}

void GetCanvasType::StartspawnZombie(int) { StartCoroutine(RevealControls()); }

Routine GetCanvasType::RevealControls() {
  // MenuManager starts its 10 s wait right after raising the event, so the groups appear about 4 s
  // before the match.
  co_await Wait{6};
  ShowGroups(true);
}

void GetCanvasType::LateUpdate() {
  MenuManager* m = MenuManager::instance.get();
  if (!m) return;
  const double t = m->gameTime;
  // Written before the inSideGame check, so the text also updates while the room waits.
  if (timertext) timertext->text = MenuManager::CountdownText(t);
  if (!m->inSideGame) return;
  // Runs once; repeating it each frame would keep reactivating child 0 after time is up.
  if (!gamestart) {
    gamestart = true;
    for (auto& o : controlsimage)
      if (o)
        if (auto* img = o->GetComponent<Image>()) img->SetEnabled(true);
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(true);
    if (textTimer) textTimer->SetActive(true);
  }
  // MenuManager fills gameTime in the same step that sets inSideGame, so this does not fire at the
  // start.
  if (t <= 0) ShowGroups(false);
}

std::string DD::ClockText(double seconds) {
  // The cast drops the fraction: 125.7 becomes 125, shown as "02:05".
  const long long whole = static_cast<long long>(seconds);
  const long long mins = whole / 60, secs = whole % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", mins, secs < 0 ? -secs : secs);
  return buf;
}

void DD::LateUpdate() {
  if (MenuManager* m = MenuManager::instance.get(); m && timertext) timertext->text = ClockText(m->gameTime);
}

void TimerMultiplayer::Start() {
  auto* s = character::NetworkSession::Of(world());
  net::NetClient* c = s ? s->client() : nullptr;
  if (!c || !c->InRoom()) return;
  if (c->IsMasterClient()) {
    startTime = c->ServerTime();
    CustomeValue = {{MenuManager::kStartTime, startTime}};
    c->SetRoomProperties(CustomeValue);
    startTimer = true;
  } else if (const auto v = c->RoomProperty(MenuManager::kStartTime)) {
    if (const double* d = std::get_if<double>(&*v)) startTime = *d;
    startTimer = true;
  }
}

void TimerMultiplayer::Update() {
  if (!startTimer) return;
  auto* s = character::NetworkSession::Of(world());
  if (!s) return;
  timerIncrementValue = s->ServerTime() - startTime;
  // With the defaults, 205 s after startTime gives matchtime 185, past 180, so the panel opens.
  if (timerIncrementValue < timer) return;
  matchtime = timerIncrementValue - timer;
  if (matchtime > mAxtimer)
    if (MenuManager* m = MenuManager::instance.get(); m && m->scorePanel) m->scorePanel->SetActive(true);
}
