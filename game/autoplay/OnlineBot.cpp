/*
 * Runs an online match as one coroutine on an object that survives scene loads. Awake starts Play,
 * which waits for the lobby, clicks through it and then polls every quarter second. During the
 * match each poll calls Aim, which picks a target afresh and starts or stops the character's
 * abilities. Print reports the result once the match has ended, and each way out of Play asks the
 * world to quit.
 */
#include "game/autoplay/OnlineBot.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/online/CharacterInitializer.h"
#include "game/online/MenuManager.h"
#include "game/online/OnlineService.h"
#include "game/online/ZombieHealthNew.h"
#include "game/state/Utility.h"
#include "kits/character/locomotion.h"
#include "kits/character/network.h"

using namespace ash;

// Looks the button up anew on each call, so Play can poll with it while scenes change. Null means
// either no such object or an object without a Button.
Button* OnlineBot::Find(const char* name) const {
  GameObject* o = world().Find(name);
  return o ? o->GetComponent<Button>() : nullptr;
}

void OnlineBot::Awake() {
  world().DontDestroyOnLoad(gameObject());
  StartCoroutine(Play(), "Play");
}

Routine OnlineBot::Play() {
  giveUpAt_ = time().time + kMenuPatience;
  co_await Until{[this] { return (Find("OnlineButton") && MenuManager::instance) || time().time > giveUpAt_; }};
  // The wait above ends on success or on timeout, so the condition is tested again to tell them
  // apart.
  if (!MenuManager::instance || !Find("OnlineButton")) {
    std::printf("autoplay: online: no lobby on the menu\n");
    world().quitRequested = true;
    co_return;
  }
  // A negative charNo leaves the saved character choice as it is.
  if (OnlineOptions::charNo >= 0) PlayerPrefs::SetInt(Utility::SELECTEDCHARACTER, OnlineOptions::charNo);
  co_await Wait{0.5f};
  if (Button* online = Find("OnlineButton")) online->Click();  // HOME's ONLINE: the lobby's panel
  co_await Wait{0.5f};
  menu_ = MenuManager::instance;
  if (menu_ && menu_->m_ConnectButton) menu_->m_ConnectButton->Click();
  for (;;) {
    co_await Wait{0.25f};
    if (!menu_) break;  // the lobby went (left)
    if (menu_->matchend) break;
    if (menu_->inSideGame) Aim();
  }
  if (!menu_) {
    std::printf("autoplay: online match left before its end\n");
    world().quitRequested = true;
    co_return;
  }
  co_await Wait{1.0f};  // hits still on their way from the others
  Print();
  if (menu_) menu_->ExitBuutonClick();
  co_await Until{[this] { return !MenuManager::instance; }};
  co_await Wait{1.5f};
  world().quitRequested = true;
}

// The bot's hands: its character looks at the nearest zombie's head and holds the trigger.
void OnlineBot::Aim() {
  auto* session = character::NetworkSession::Of(world());
  if (!session) return;
  GameObject* me = nullptr;
  for (character::NetworkView* v : session->Views())
    if (v->IsMine() && v->gameObject().GetComponent<OnlinePlayerWeapon>()) me = &v->gameObject();
  if (!me) return;
  auto* loco = me->GetComponent<character::CharacterLocomotion>();
  auto* look = me->GetComponent<character::LocalLookSource>();
  if (!loco || !look) return;
  GameObject* best = nullptr;
  // Starting at reach makes it the cutoff as well: with 35, zombies at 40, 20 and 12 metres give
  // no match, then 20, then 12 as the final choice.
  float bestD = reach;
  for (ZombieHealthNew* z : world().FindObjectsOfType<ZombieHealthNew>()) {
    if (!z->IsAlive()) continue;
    const float d = glm::length(z->transform().position() - me->transform().position());
    if (d < bestD) {
      bestD = d;
      Transform* head = z->transform().FindDeep("Head");
      best = head && head->gameObject().activeSelf() ? &head->gameObject() : &z->gameObject();
    }
  }
  auto* aim = loco->GetAbility<character::AimAbility>();
  auto* use = loco->GetAbility<character::UseAbility>();
  if (!best) {
    // Only the use ability is stopped here; the aim ability and the last look target are left as
    // they were.
    loco->TryStopAbility(use);
    return;
  }
  look->target = best->self();
  loco->TryStartAbility(aim);
  loco->TryStartAbility(use);
}

void OnlineBot::Print() {
  MenuManager& m = *MenuManager::instance;
  const int* mine = m.playerSortList.Find("you");
  std::string board = "you=" + std::to_string(mine ? *mine : 0);
  for (const auto& [label, kills] : m.playerSortList.items())
    if (label != "you") board += " " + label + "=" + std::to_string(kills);
  // The verdict is read from the text on the board, so a missing text or any other wording counts
  // as lost.
  const bool won = m.winOrlooseText && m.winOrlooseText->text == "YOU WIN !";
  std::printf("autoplay: online match %s kills %d board %s\n", won ? "won" : "lost", mine ? *mine : 0, board.c_str());
  std::fflush(stdout);
}
