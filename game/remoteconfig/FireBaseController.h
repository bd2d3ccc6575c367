#pragma once
// The game's one point of contact with the remote-configuration, analytics and account service
// (a one-instance manager kept across scene loads). When it first runs it sets the in-app
// defaults, checks the service, and fetches; after a successful fetch it applies the server's
// values: the online room's waiting time, the ten tutorial texts, and the gold and cash of levels
// 1-10 of missions 1-5. It reports five analytics events and signs accounts up and in for the two
// input fields of an account panel (no code opens one).
//
// Every handler runs on the main thread: the service's completions are dispatched from the frame
// loop (RemoteConfigSystem). Without the service in the world every operation does nothing.
//
// Applying (changed from the plain reading, each to avoid a wrong result):
//   - only keys the server returned are applied; a key it lacks leaves the game's own value (a
//     server without a reward key would otherwise zero that level's reward and the room wait);
//   - each number is checked: not finite -> refused and logged; outside its range -> clamped to
//     it and logged; then truncated toward zero where the field is whole;
//   - the tutorial list is replaced by the texts returned, "TutorialText0" upwards until the
//     first one missing (a second fetch leaves ten entries, not twenty);
//   - no server text is written into the e-mail input field (it holds what the player typed).
// The trace gets `remote_applied` {keys: [...]} after each apply.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "services/remote/remote_client.h"

class FireBaseController : public ash::Component {
 public:
  // Ranges the applied values are held to.
  static constexpr double kMaxSearchSeconds = 3600;   // OpponentSearchingTime, seconds [0, this]
  static constexpr double kMaxReward = 1'000'000;      // Mission<m>Level<l>Gold / Cash [0, this]
  static constexpr size_t kMaxTutorialTextBytes = 1000;
  static constexpr int kRewardMissions = 5, kRewardLevels = 10, kTutorialTexts = 10;

  ash::remote::RemoteClient* auth = nullptr;       // the account handle of the service
  std::optional<ash::remote::Account> user;        // the signed-in account last seen
  ash::remote::RemoteClient* analytics = nullptr;  // not read
  std::string displayname;                         // of the signed-in account ("" when none)
  ash::Ref<ash::InputField> inputFieldEmail, inputFieldPassword;  // set by a scene's account panel
  std::map<std::string, ash::remote::DefaultValue> defaults;      // "Level1" -> 1
  static inline ash::Ref<FireBaseController> instance;
  std::vector<std::string> tutorialstringList;  // tutorial texts from the server (empty until a fetch)

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void InitializerFireBase();
  void FetchDataAsync();
  void FetchComplete(ash::remote::TaskResult result);
  void GetValueFromServer() { FetchDataAsync(); }
  void SetValueFromServer() {}
  void Auth_StateChanged();
  void SignUpUSer();
  void SighnInUser();

  // --- analytics ---
  void EventFire1();                                      // "TestGameStart"
  void FireLevelLogEvent(int i);                          // "Level<i>"
  void FireLevelAndMissionLogevent(int missionNo, int levelno);  // "Mission_<m>_Level_<l>"
  void FireTutorialLogEvent();                            // "Tutorial_Level"
  void MultiplayerGameStartLogEvent();                    // "Multiplayer_level"

 private:
  ash::remote::RemoteClient* Service() const;
  void Apply();
  void LogEvent(const std::string& name);
};
