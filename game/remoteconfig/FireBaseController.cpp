/*
 * Connects the game to its remote-configuration service: account state, fetched settings and event
 * logging. Start subscribes to account changes, sets the defaults and begins a fetch;
 * FetchComplete then calls Apply only if the service reports success. Apply copies the values that
 * really came from the server into MissionController and the tutorial texts, and leaves the rest
 * as they were. A run without the service is allowed, so the entry points check for null and do
 * nothing more than log.
 */
#include "game/remoteconfig/FireBaseController.h"

#include <cmath>
#include <ctime>

#include "engine/core/log.h"
#include "game/remoteconfig/RemoteConfigSystem.h"
#include "game/state/MissionController.h"

using ash::remote::TaskResult;

namespace {

// Fractions of a second are dropped; 0 gives "1970-01-01 00:00:00 UTC".
std::string UtcText(double unixSeconds) {
  const std::time_t t = std::time_t(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

// A number the server sent, held to [0, max]; nullopt (logged) when it cannot be used.
std::optional<double> Checked(const std::string& key, const ash::remote::ConfigValue& value, double max) {
  const double v = value.DoubleValue;
  // Not-a-number must be caught here, because it compares false with both bounds below and would
  // pass as valid.
  if (!value.isNumber || !std::isfinite(v)) {
    // The logged text is cut to 80 bytes so that a huge value cannot flood the log.
    ash::log::error("FireBaseController: {} = '{}' refused: not a finite number", key, value.StringValue.substr(0, 80));
    return std::nullopt;
  }
  if (v < 0 || v > max) {
    // Out-of-range numbers are held at the nearest bound, not refused: with a max of 100, 150
    // becomes 100 and -5 becomes 0.
    const double held = std::clamp(v, 0.0, max);
    ash::log::warn("FireBaseController: {} = {} is outside [0, {}]; {} applied", key, v, max, held);
    return held;
  }
  return v;
}

}  // namespace

ash::remote::RemoteClient* FireBaseController::Service() const {
  RemoteConfigSystem* s = RemoteConfigSystem::Of(world());
  return s ? &s->client() : nullptr;
}

void FireBaseController::Awake() { ash::ClaimSingleInstance(*this, instance); }

void FireBaseController::Start() {
  // A duplicate that did not become the instance must neither subscribe nor fetch.
  if (instance.get() != this) return;
  InitializerFireBase();
  FetchDataAsync();
}

void FireBaseController::OnDestroy() {
  // auth is null if Start found no service, and then there is no subscription to remove.
  if (auth) auth->StateChanged.Remove(this);
}

void FireBaseController::InitializerFireBase() {
  ash::remote::RemoteClient* service = Service();
  if (!service) {
    ash::log::info("FireBaseController: no remote-configuration service in this run");
    return;
  }
  // 1. The account handle and its state-changed notification, called once at once.
  auth = service;
  analytics = service;
  auth->StateChanged.Add(this, [this] { Auth_StateChanged(); });
  // Picks up an account that was signed in before the subscription, for which no change would be
  // announced.
  Auth_StateChanged();
  // 2. In-app defaults.
  defaults["Level1"] = 1;
  service->SetDefaults(defaults);
  // 3. Dependency check; the fetch does not wait for it.
  service->CheckDependencies([self = self<FireBaseController>()](ash::remote::DependencyStatus status) {
    // The answer may arrive after this component is gone, so the handle is tested before anything
    // is done.
    if (!self) return;
    if (status == ash::remote::DependencyStatus::Available)
      ash::log::info("FireBaseController: remote-configuration service available");
    else
      ash::log::error("FireBaseController: could not resolve all dependencies: {}", int(status));
  });
}

void FireBaseController::FetchDataAsync() {
  ash::remote::RemoteClient* service = Service();
  if (!service) return;
  ash::log::info("Fetching data...");
  service->FetchAsync(0, [self = self<FireBaseController>()](TaskResult r) {
    if (FireBaseController* c = self.get()) c->FetchComplete(r);
  });
}

// The task result is only logged. What happens next depends on the status the service keeps, and
// anything but Success leaves the current settings unchanged.
void FireBaseController::FetchComplete(TaskResult result) {
  ash::remote::RemoteClient* service = Service();
  if (!service) return;
  if (result == TaskResult::Canceled) ash::log::info("Fetch canceled.");
  else if (result == TaskResult::Faulted) ash::log::info("Fetch encountered an error.");
  else ash::log::info("Fetch completed successfully!");

  const ash::remote::ConfigInfo info = service->Info();
  switch (info.lastFetchStatus) {
    case ash::remote::LastFetchStatus::Success: Apply(); break;
    case ash::remote::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == ash::remote::FetchFailureReason::Throttled)
        ash::log::info("Fetch throttled until {}", UtcText(info.throttledEndTime));
      else if (info.lastFetchFailureReason == ash::remote::FetchFailureReason::Error)
        ash::log::info("Fetch failed for unknown reason");
      break;
    case ash::remote::LastFetchStatus::Pending: ash::log::info("Latest Fetch call still pending."); break;
    case ash::remote::LastFetchStatus::NoFetchYet: break;
  }
}

void FireBaseController::Apply() {
  // Needs a service: FetchComplete, the caller, has just checked for one.
  ash::remote::RemoteClient& service = *Service();
  using ash::remote::ValueSource;
  // 1. Activate, log, activate again, and one more fetch at the default age (not handled).
  service.ActivateFetched();
  ash::log::info("Remote data loaded and ready (last fetch time {}).", UtcText(service.Info().fetchTime));
  service.ActivateFetched();
  // The empty callback matters: passing FetchComplete here would apply and fetch again after each
  // success, without end.
  service.FetchAsync([](TaskResult) {});

  // Collects the keys that took effect, for the trace event at the end.
  nlohmann::json applied = nlohmann::json::array();
  // 2. "Level1" as a number, to the log.
  ash::log::info("FireBaseController: Level1 = {}", service.GetValue("Level1").DoubleValue);

  MissionController* mc = MissionController::instance.get();
  if (!mc) ash::log::warn("FireBaseController: no MissionController; the search time and rewards are not applied");
  // 3. The online room's waiting time.
  const ash::remote::ConfigValue search = service.GetValue("OpponentSearchingTime");
  // Values from the in-app defaults or missing on the server are not marked Remote, so they cannot
  // overwrite the waiting time already set.
  if (mc && search.source == ValueSource::Remote)
    if (auto v = Checked("OpponentSearchingTime", search, kMaxSearchSeconds)) {
      mc->waitTimeforSearching = *v;
      applied.push_back("OpponentSearchingTime");
    }

  // 4. The tutorial texts: the ones returned, from 0 up to the first missing.
  std::vector<std::string> texts;
  // The texts must be consecutive: if 0, 1 and 3 come from the server, only 0 and 1 are used.
  for (int i = 0; i < kTutorialTexts; ++i) {
    const std::string key = "TutorialText" + std::to_string(i);
    const ash::remote::ConfigValue t = service.GetValue(key);
    if (t.source != ValueSource::Remote) break;
    // An oversized text ends the list instead of being skipped, which would move later texts to
    // the wrong position. Those before it are kept.
    if (t.StringValue.size() > kMaxTutorialTextBytes) {
      ash::log::error("FireBaseController: {} refused: longer than {} bytes", key, kMaxTutorialTextBytes);
      break;
    }
    texts.push_back(t.StringValue);
    applied.push_back(key);
  }
  // The list is replaced as a whole: two received texts leave a list of two, however long it was.
  // With none received the old list stays.
  if (!texts.empty()) tutorialstringList = std::move(texts);

  // 5. Level rewards of missions 1-5, levels 1-10.
  for (int m = 0; mc && m < kRewardMissions; ++m)
    for (int l = 0; l < kRewardLevels; ++l) {
      // Stays null when the catalogue is shorter than the fixed ranges. The keys are still looked
      // up then, so that a reward sent for a missing level gets a warning.
      MissionController::LevelObjective* level = nullptr;
      if (size_t(m) < mc->allmissionObjective.size() &&
          size_t(l) < mc->allmissionObjective[size_t(m)].levelObjectiveList.size())
        level = &mc->allmissionObjective[size_t(m)].levelObjectiveList[size_t(l)];
      for (const char* what : {"Cash", "Gold"}) {
        // Keys count from 0 while the log counts from 1: "Mission0Level2Cash" is the cash of
        // mission 1, level 3.
        const std::string key = "Mission" + std::to_string(m) + "Level" + std::to_string(l) + what;
        const ash::remote::ConfigValue v = service.GetValue(key);
        if (v.source != ValueSource::Remote) continue;
        if (!level) {
          ash::log::warn("FireBaseController: {}: the catalogue has no mission {} level {}", key, m + 1, l + 1);
          continue;
        }
        // Limiting the number to kMaxReward comes before the cast to int, which then drops the
        // fraction: 49.9 is stored as 49.
        const std::optional<double> n = Checked(key, v, kMaxReward);
        if (!n) continue;
        (what[0] == 'C' ? level->earnedCash : level->earnedGold) = int(std::trunc(*n));
        // A reward held at its bound counts as applied; a refused one has already been skipped.
        applied.push_back(key);
      }
    }
  // 6. The text of "Level1" is not written into the e-mail field (it holds what the player types).
  world().trace.Emit("remote_applied", {{"keys", applied}});
}

void FireBaseController::Auth_StateChanged() {
  if (!auth) return;
  const std::optional<ash::remote::Account>& current = auth->CurrentUser();
  // Repeated notifications for the same account end here, so the sign-in is logged once per
  // change.
  if (current == user) return;
  const bool signedIn = current.has_value();
  // Must run before `user` is overwritten, since it logs the old id. A direct change from one
  // account to another logs only the sign-in.
  if (!signedIn && user) ash::log::info("Signed out {}", user->userId);
  user = current;
  if (signedIn) {
    ash::log::info("Signed in {}", user->userId);
    // Signing out does not clear displayname; the last name remains until the next sign-in.
    displayname = user->displayName;
  }
}

void FireBaseController::SignUpUSer() {
  if (!auth || !inputFieldEmail || !inputFieldPassword) {
    ash::log::warn("FireBaseController: no account service or no account panel; sign-up skipped");
    return;
  }
  // The callback captures nothing, so it can run after this component is gone. It only logs:
  // `user` and displayname are set in Auth_StateChanged alone.
  auth->CreateUserWithEmailAndPasswordAsync(inputFieldEmail->text(), inputFieldPassword->text(),
                                            [](const ash::remote::AuthResult& r) {
                                              if (r.result != TaskResult::Completed)
                                                ash::log::error("Sign-up {}: {}", ash::remote::TaskResultName(r.result),
                                                                r.error);
                                              else
                                                ash::log::info("Account created: {} ({})", r.account.displayName,
                                                               r.account.userId);
                                            });
}

void FireBaseController::SighnInUser() {
  if (!auth || !inputFieldEmail || !inputFieldPassword) {
    ash::log::warn("FireBaseController: no account service or no account panel; sign-in skipped");
    return;
  }
  // As with sign-up, the outcome is only logged here and the stored account is left to the
  // state-changed notification.
  auth->SignInWithEmailAndPasswordAsync(inputFieldEmail->text(), inputFieldPassword->text(),
                                        [](const ash::remote::AuthResult& r) {
                                          if (r.result != TaskResult::Completed)
                                            ash::log::error("Sign-in {}: {}", ash::remote::TaskResultName(r.result),
                                                            r.error);
                                          else
                                            ash::log::info("Signed in: {} ({})", r.account.displayName,
                                                           r.account.userId);
                                        });
}

void FireBaseController::LogEvent(const std::string& name) {
  // Without a service the event is dropped silently, so callers need no check of their own.
  if (ash::remote::RemoteClient* s = Service()) s->LogEvent(name);
}

void FireBaseController::EventFire1() { LogEvent("TestGameStart"); }
void FireBaseController::FireLevelLogEvent(int i) { LogEvent("Level" + std::to_string(i)); }
void FireBaseController::FireLevelAndMissionLogevent(int missionNo, int levelno) {
  // The numbers go in as passed, with no shift between counting from 0 and from 1: (1, 2) gives
  // "Mission_1_Level_2".
  LogEvent("Mission_" + std::to_string(missionNo) + "_Level_" + std::to_string(levelno));
  ash::log::info("eventfire  :Mission{} Level{}", missionNo, levelno);
}
void FireBaseController::FireTutorialLogEvent() { LogEvent("Tutorial_Level"); }
void FireBaseController::MultiplayerGameStartLogEvent() { LogEvent("Multiplayer_level"); }
