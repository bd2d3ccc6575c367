#pragma once
// The match HUD canvas: the match clock ("{0} : {1} " of the time left), the weapon pictures of
// the stored loadout, and the control groups (child 0 and child 1) shown 6 s after "SpawnAi" and
// while the match runs, hidden once the time is up. `DD` is the alternative clock ("mm:ss").
// `TimerMultiplayer` is the standalone clock a match scene may carry instead.
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "services/net/client.h"

class GetCanvasType : public ash::Component {
 public:
  ash::Ref<ash::Text> timertext;
  ash::Ref<ash::GameObject> monitor, controls;  // not read
  std::vector<ash::Ref<ash::Image>> gunspriteList;  // pictures 0..3
  ash::Ref<ash::Image> primaryWeaponimage, secondaryWeaponImage;
  std::vector<ash::Ref<ash::GameObject>> controlsimage;
  bool gamestart = false;
  ash::Ref<ash::GameObject> textTimer;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // Runs after the lobby's step, so the clock shows this frame's time left.
  void LateUpdate() override;
  void StartspawnZombie(int obj);
  // The picture index of a weapon code: "GUN1" → 0 … "GUN4" → 3, "GUN5" → 0; -1 otherwise.
  static int PictureOf(const std::string& code);

 private:
  void SetPicture(const ash::Ref<ash::Image>& image, const std::string& code);
  void ShowGroups(bool on);
  ash::Routine RevealControls();
};

class DD : public ash::Component {
 public:
  ash::Ref<ash::Text> timertext;
  ash::Ref<ash::GameObject> monitor, controls;  // not read
  void LateUpdate() override;
  static std::string ClockText(double seconds);  // "{0:00}:{1:00}" whole minutes and seconds
};

class TimerMultiplayer : public ash::Component {
 public:
  bool startTimer = false;
  double timerIncrementValue = 0;  // seconds since startTime
  double startTime = 0;            // server clock
  double timer = 20;               // lead-in seconds
  double matchtime = 0;
  double mAxtimer = 180;           // match seconds
  ash::net::Properties CustomeValue;
  void Start() override;
  void Update() override;
};
