#include "game/menu/UIManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/animator.h"
#include "engine/ui/interface.h"
#include "game/ads/AdMob.h"
#include "game/economy/QuestController.h"
#include "game/economy/ShopController.h"
#include "game/economy/WeaponSelectionController.h"
#include "game/flow/SceneManagement.h"
#include "game/levelplay/Gameplay.h"
#include "game/menu/LocalDateTime.h"
#include "game/social/GameLinks.h"
#include "game/state/MenuHooks.h"
#include "game/state/MissionController.h"
#include "game/state/MissionMApController.h"
#include "game/state/Utility.h"

using namespace ash;

namespace {

constexpr const char* kSysStringKey = "sysString";
constexpr int kPageCount = 8;  // HOME .. QUEST; `none` has no list

// Starts the element's disappear animation, or hides it when it has none.
void CloseElement(GameObject& o) {
  if (auto* anim = o.GetComponent<InterfaceAnimator>()) anim->Disappear(false);
  else o.SetActive(false);
}

// Shows the element and starts its appear animation when it has one.
void OpenElement(GameObject& o) {
  o.SetActive(true);
  if (auto* anim = o.GetComponent<InterfaceAnimator>()) anim->Appear(false);
}

Canvas* RootCanvasOf(const Transform& t) {
  Canvas* found = nullptr;
  for (const Transform* p = &t; p; p = p->parent())
    if (auto* c = p->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace

void UIManager::Cash(int value) {
  cash = value;
  if (cashText) cashText->text = std::to_string(value);
  PlayerPrefs::SetInt(Utility::CASH, value);
}

void UIManager::Gold(int value) {
  gold = value;
  if (goldText) goldText->text = std::to_string(value);
  PlayerPrefs::SetInt(Utility::GOLD, value);
}

void UIManager::ShowStoredCurrencies() {
  gold = PlayerPrefs::GetInt(Utility::GOLD, 0);
  cash = PlayerPrefs::GetInt(Utility::CASH, 0);
  if (goldText) goldText->text = std::to_string(gold);
  if (cashText) cashText->text = std::to_string(cash);
}

const char* UIManager::PageName(PageState s) {
  switch (s) {
    case PageState::HOME: return "HOME";
    case PageState::MAP: return "MAP";
    case PageState::MISSIONOBJECTIVE: return "MISSIONOBJECTIVE";
    case PageState::EQUIPMENTS: return "EQUIPMENTS";
    case PageState::WEAPON: return "WEAPON";
    case PageState::SETTINGS: return "SETTINGS";
    case PageState::SHOP: return "SHOP";
    case PageState::QUEST: return "QUEST";
    case PageState::none: return "none";
  }
  return "none";
}

bool UIManager::PageFromName(const std::string& name, PageState& out) {
  for (int i = 0; i < kPageCount; ++i)
    if (name == PageName(PageState(i))) {
      out = PageState(i);
      return true;
    }
  return false;
}

void UIManager::OnEnable() {
  instance = self<UIManager>();
  // Shows the stored balances and writes them back (a fresh install stores its zeros); the values
  // are the stored ones, so the write may wait.
  ShowStoredCurrencies();
  PlayerPrefs::CommitLater(ash::PrefsBatch().SetInt(Utility::GOLD, gold).SetInt(Utility::CASH, cash));
  allui = {&home, &mapScreenUi, &missionObjectiveScreenUi, &equipmentScreenUi,
           &weaponselectionUi, &settingUi, &shopSelectionBtnUI, &questUi};
  // The mission map reaches the menu through these while the menu is up.
  MenuHooks::playButtonClickedMissionMap = [this] { PlayButtonClickedMIssionMap(); };
  MenuHooks::weaponButtonClicked = [this] { WeaopnButtonClicked(); };
  MenuHooks::currenciesChanged = [this] { ShowStoredCurrencies(); };
  AdMob::changeButtonPos = [this](float banner) { ChangeButtonPos(banner); };
}

void UIManager::OnDisable() {
  // A newer menu that has already taken over keeps its hooks.
  if (instance && instance.get() != this) return;
  MenuHooks::playButtonClickedMissionMap = nullptr;
  MenuHooks::weaponButtonClicked = nullptr;
  MenuHooks::currenciesChanged = nullptr;
  AdMob::changeButtonPos = nullptr;
}

void UIManager::Start() {
  MissionController* missions = MissionController::instance.get();
  if (missions && missions->fromLocalMenu) {
    missions->fromLocalMenu = false;
    globalPresentpageState = globalPrevpageState = PageState::MAP;
  } else {
    globalPresentpageState = globalPrevpageState = PageState::HOME;
  }
  if (hidePagesAtStart)
    for (auto* list : allui)
      for (const Ref<GameObject>& e : *list)
        if (GameObject* o = e.get()) o->SetActive(false);
  if (pageHeading) pageHeading->text = PageName(globalPresentpageState);
  if (firstPageOverride) {
    const PageState page = *firstPageOverride;
    firstPageOverride.reset();
    OpenFromCommandLine(page);
  } else {
    StartPageChange(globalPresentpageState);
  }
  StartCoroutine(NewRatePanelArriving(), "NewRatePanelArriving");
  ChangeButtonPos(AdMob::instance ? AdMob::instance->adsizeofbanner : 0.0f);
}

void UIManager::Update() {
  if (Gameplay::instance) return;
  if (granadeText) granadeText->text = std::to_string(PlayerPrefs::GetInt(Utility::GRANADE, 0));
  if (healthKitText) healthKitText->text = std::to_string(PlayerPrefs::GetInt(Utility::HEALTHKIT, 0));
}

// The page through the button that opens it in play, so its controller fills it as it would.
void UIManager::OpenFromCommandLine(PageState page) {
  switch (page) {
    case PageState::MISSIONOBJECTIVE:
      if (MissionController* missions = MissionController::instance.get())
        if (missions->currentmissionObjective.missionNo == 0)
          missions->LevelButtonClicked(1, std::max(1, PlayerPrefs::GetInt(Utility::CurrentLevelKey(1), 0)));
      PlayButtonClickedMIssionMap();
      break;
    case PageState::WEAPON: WeaopnButtonClicked(); break;
    case PageState::SHOP: ShopButtonClicked(); break;
    case PageState::QUEST: QuestOpen(); break;
    default: StartPageChange(page); break;
  }
}

// --- page changes ---

void UIManager::StartPageChange(PageState openUino) {
  if (int(openUino) < 0 || int(openUino) >= kPageCount || allui.size() != size_t(kPageCount)) {
    log::warn("UIManager: no page {} to open; the menu stays as it is", int(openUino));
    return;
  }
  StartCoroutine(PageChange(openUino));
}

Routine UIManager::PageChange(PageState openUino) {
  // Each change keeps the lists it took here, even when another change completes first.
  const std::vector<Ref<GameObject>> closing = *allui[size_t(globalPresentpageState)];
  const std::vector<Ref<GameObject>> opening = *allui[size_t(openUino)];
  co_await NextFrame{};
  for (const Ref<GameObject>& e : closing)
    if (GameObject* o = e.get()) CloseElement(*o);
  co_await Wait{kPageChangeSeconds};
  globalPrevpageState = globalPresentpageState;
  globalPresentpageState = openUino;
  world().trace.Emit("page_changed", {{"from", PageName(globalPrevpageState)}, {"to", PageName(openUino)}});
  for (const Ref<GameObject>& e : opening)
    if (GameObject* o = e.get()) OpenElement(*o);
  if (pageHeading) pageHeading->text = PageName(openUino);
  if (AdMob* ads = AdMob::instance.get()) {
    if (openUino == PageState::HOME || openUino == PageState::MAP)
      ads->ShowBannerAdAtBottom();
    else
      ads->HideBanner();
  }
}

void UIManager::OpenSpecificUiAfterClosingOne(int openno) {
  if (openno < 0 || openno >= kPageCount) {
    log::warn("UIManager: OpenSpecificUiAfterClosingOne({}) names no page; ignored", openno);
    return;
  }
  StartPageChange(PageState(openno));
}

void UIManager::LocalPLyerbuttonclicked() { StartPageChange(PageState::MAP); }

void UIManager::PlayButtonClickedMIssionMap() {
  if (MissionMApController* page = MissionMApController::instance.get()) page->StartMissionControlScene();
  else log::warn("UIManager: no objective page controller; the objective page opens unfilled");
  StartPageChange(PageState::MISSIONOBJECTIVE);
}

void UIManager::AcceptButtonClicked() { StartPageChange(PageState::EQUIPMENTS); }

// --- fight ---

void UIManager::FightButtonClicked() { StartCoroutine(FightSequence(), "FightSequence"); }

Routine UIManager::FightSequence() {
  // The scene is chosen before the page goes, so a fight with nothing to load leaves the page up.
  std::string scene = "ZombieBg1Tutorial";
  if (PlayerPrefs::GetInt(Utility::TUTORIALCOMPLETE, 0) == 1) {
    const MissionController* missions = MissionController::instance.get();
    const int m = missions ? missions->currentmissionObjective.missionNo : 0;
    if (m < 1) {
      log::warn("UIManager: fight pressed with no mission chosen; staying in the menu");
      co_return;
    }
    scene = "ZombieBg" + std::to_string(m);
  }
  for (const Ref<GameObject>& e : equipmentScreenUi)
    if (GameObject* o = e.get()) CloseElement(*o);
  co_await Wait{kFightDelaySeconds};
  if (SceneManagement* sm = SceneManagement::instance.get()) sm->LoadScene(scene);
  else log::error("UIManager: no scene manager; cannot load '{}'", scene);
}

// --- weapon page ---

void UIManager::WeaopnButtonClicked() {
  StartPageChange(PageState::WEAPON);
  WeaponSelectionController* weapons = WeaponSelectionController::instance.get();
  if (weapons) {
    weapons->EnableSelectedItem(2);
    weapons->weaponcounter = 1;
  } else {
    log::warn("UIManager: no weapon page controller; the weapon page opens as it was");
  }
  forWeapon = globalPresentpageState;  // still the page the button was pressed on
  if (weapons) weapons->GunPopertyUpdate(1, PlayerPrefs::GetInt(Utility::WeaponLevelKey(2), 0));
}

void UIManager::BackWeapon() {
  if (forWeapon == PageState::MISSIONOBJECTIVE) PlayButtonClickedMIssionMap();
  else StartPageChange(forWeapon);
}

// --- shop and quests ---

void UIManager::ShowShopTab(int pageNo) {
  if (ShopController* shop = ShopController::instance.get()) shop->OpenUI(pageNo);
  else log::warn("UIManager: no shop controller; shop tab {} not opened", pageNo);
}

void UIManager::ShopButtonClicked() {
  StartPageChange(PageState::SHOP);
  ShowShopTab(0);
}

void UIManager::GoldButtonClicked() {
  if (globalPresentpageState != PageState::SHOP) StartPageChange(PageState::SHOP);
  ShowShopTab(0);
}

void UIManager::CashButtonClocked() {
  if (globalPresentpageState != PageState::SHOP) StartPageChange(PageState::SHOP);
  ShowShopTab(1);
}

void UIManager::ItemButtonClicked() {
  if (globalPresentpageState != PageState::SHOP) StartPageChange(PageState::SHOP);
  ShowShopTab(2);
}

void UIManager::ItemsButtonClicked() {
  StartPageChange(PageState::SHOP);
  ShowShopTab(2);
}

void UIManager::ShopBackButton() { StartPageChange(globalPrevpageState); }

void UIManager::QuestOpen() {
  StartPageChange(PageState::QUEST);
  if (QuestController* quests = QuestController::instance.get()) quests->StartQuest();
  else log::warn("UIManager: no quest controller; quests not refreshed");
}

// --- other buttons ---

void UIManager::RateUSButtonClick() {
  GameObject* panel = ratePanel.get();
  if (!panel) {
    log::warn("UIManager: no rate panel in this scene");
    return;
  }
  OpenElement(*panel);
}

void UIManager::MoreGames() {
  const std::string& url = GameLinks::Get().moreGames;
  if (url.empty() || !Application::OpenURL(url)) log::warn("UIManager: the more-games link could not be opened");
}

void UIManager::OpenMultiplayerPanel() {
  if (openOnlinePanel) {
    openOnlinePanel();
    if (AdMob* ads = AdMob::instance.get()) ads->ShowBannerAdAtBottom();
    return;
  }
  // Without the lobby the offline menu stays up rather than leaving an empty screen.
  log::info("UIManager: online play is not available in this build");
}

void UIManager::ChangeButtonPos(float adpixelunit) {
  const float H = float(Screen::height());
  const float S = Screen::safeArea().height;
  const float target = (H - S) + adpixelunit + 10.0f;  // screen pixels above the bottom edge
  for (const Ref<GameObject>& e : dynamicPosButton) {
    GameObject* o = e.get();
    if (!o) continue;
    auto* rt = o->GetComponent<RectTransform>();
    const Canvas* canvas = rt ? RootCanvasOf(o->transform()) : nullptr;
    if (!rt || !canvas) {
      log::warn("UIManager: lifted button '{}' is not an interface element; left in place", o->name);
      continue;
    }
    // Move the pivot to the target height; x and depth stay.
    const Rect r = ScreenRectOf(*rt);
    const float pivotFromBottom = Canvas::screenSize.y - (r.y + r.height * (1.0f - rt->pivot.y));
    const float scale = canvas->scaleFactor();
    if (scale > 0) rt->anchoredPosition.y += (target - pivotFromBottom) / scale;
  }
}

// --- rate check ---

Routine UIManager::NewRatePanelArriving() {
  co_await Wait{0.05f};
  const int firsttime = PlayerPrefs::GetInt(Utility::Firsttime, 0);
  if (firsttime == 0) {  // the first-run date and flag may wait: lost, they are made again
    PlayerPrefs::SetStringLater(kSysStringKey, LocalDateTime::ToBinaryText(LocalDateTime::NowTicks()));
    PlayerPrefs::SetIntLater(Utility::Firsttime, 1);
  } else if (firsttime == 1) {
    RateCheckAfterFirstRun();
  }
}

void UIManager::RateCheckAfterFirstRun() {
  // The first-run weapon set-up raises the flag to 1 before this check sees 0, so on a fresh
  // install the date is usually missing here: the wait then starts now (counting from the zero
  // date would open the prompt on the very first launch). A damaged date says nothing about
  // when the game was first played either, so the wait starts again from now.
  const std::string stored = PlayerPrefs::GetString(kSysStringKey, "");
  const std::optional<int64_t> since = LocalDateTime::FromBinaryText(stored);
  if (!since) {
    if (!stored.empty())
      log::warn("UIManager: stored first-run date '{}' is damaged; the rate prompt waits again from now", stored);
    PlayerPrefs::SetStringLater(kSysStringKey, LocalDateTime::ToBinaryText(LocalDateTime::NowTicks()));
    return;
  }
  const int64_t elapsed = LocalDateTime::NowTicks() - *since;
  const int64_t days = elapsed / LocalDateTime::kTicksPerDay;
  if (days < kRatePromptAfterDays) return;
  if (GameObject* panel = ratePanel.get()) OpenElement(*panel);
  else log::warn("UIManager: the rate prompt is due but the scene has no rate panel");
  PlayerPrefs::SetInt(Utility::Firsttime, 2);
}
