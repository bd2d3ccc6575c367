#pragma once
// The one-instance manager through which every scene change goes: it covers the change with a
// full-screen fade, passes through "LoadingScene" and removes the fade once the target is active.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

class SceneManagement : public ash::Component {
 public:
  static inline ash::Ref<SceneManagement> instance;

  ash::Ref<ash::Image> fadeImage;  // its scene object is shown while a change is under way
  std::string lastState;           // the scene that was active when the last change began

  void Awake() override;
  void OnDisable() override;

  // Starts the change sequence and returns at once. Two calls run two independent sequences.
  void LoadScene(const std::string& sceneName);
  ash::Routine StartLoadScene(std::string sceneName);
  void OnOpenScene(ash::Scene& scene, ash::LoadSceneMode mode);
  ash::Routine LoadedScene(int sceneHandle);

 private:
  bool subscribed_ = false;
  void ShowFade(bool on);
};
