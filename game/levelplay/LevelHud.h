#pragma once
// What the level HUD tells the player beyond the level manager's own widgets: the slots' names,
// dimming and ammunition, the magazine / spare readout by the fire button, the health number and
// its flash, the kill counters laid out by the kinds the level has, the boss bar with its
// arrival and kill announcements, the hit marker, the red arc toward whoever hurt the player,
// and the zombies' floating health bars kept off the HUD.
//
// It only reads the simulation (the level manager, the kit's weapons and inventory, health of
// the player and of the zombies the level reports with TrackEnemy) and writes interface objects
// and the bars' screen placement: no trace events, no random draws, no stored values. Timers run
// on unscaled time, so the last kill's slow motion does not stretch them. A frame that is not
// drawn (Time::drawFrame false: a window catching up, or no window at all) only notes what
// happened; what the screen shows is written on the next drawn one.
//
// Facets: LevelHud.cpp (slots, ammunition, health, kill counters, boss, result rows),
// LevelHud_feedback.cpp (hit marker, damage arcs, announcements), LevelHud_bars.cpp (the
// zombies' floating bars).
#include <array>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "kits/fps/damage.h"

namespace ash {
class Billboard;
}
class Gameplay;

class LevelHud : public ash::Component {
 public:
  static constexpr float kHitMarkerSeconds = 0.18f;   // a plain hit
  static constexpr float kKillMarkerSeconds = 0.40f;  // a kill or a head shot
  static constexpr float kDamageArcSeconds = 1.1f;    // the arc fades over this
  static constexpr float kHealthFlashSeconds = 0.35f;
  static constexpr float kAnnouncementSeconds = 2.6f;
  // Screen area the first-person weapon is drawn in, fractions of the screen (top-left origin):
  // nothing of the HUD is placed there.
  static constexpr ash::Rect kWeaponArea{0.55f, 0.55f, 0.30f, 0.45f};

  // --- authored by the scene ---
  ash::Ref<Gameplay> level;
  struct Slot {
    ash::Ref<ash::Image> face;  // the slot button's own image: dimmed unless it is the current weapon
    ash::Ref<ash::Text> name;   // the weapon's name (from the loadout) or "GRENADE"
    ash::Ref<ash::Text> ammo;   // guns: "magazine/spare"; the grenade slot shows the level's granadeNO
  };
  std::array<Slot, 3> slots;  // weapon numbers 1, 2, 3
  ash::Ref<ash::Text> ammoText;          // the current weapon by the fire button: "12 / 48", grenades "x 2"
  ash::Ref<ash::Text> healthText;        // whole points left
  ash::Ref<ash::Image> healthFlash;      // behind the health bar, lit when the player is hurt
  ash::Ref<ash::RectTransform> killStrip;  // holds the level's zombieIMage cells; they are centred in it
  float killCellWidth = 90;              // reference pixels per kind cell
  ash::Ref<ash::GameObject> bossRow;     // caption, kind head and bar; shown while the boss lives
  ash::Ref<ash::Image> bossBar;          // filled to the boss's health
  ash::Ref<ash::Image> bossHead;
  ash::Ref<ash::Text> announcement;      // "BOSS" at its arrival, "BOSS DOWN" at its kill
  ash::Ref<ash::Image> hitMarker;        // at the crosshair
  std::array<ash::Ref<ash::Image>, 4> damageArcs;  // hud_icons::Edge order: top, right, bottom, left
  ash::Ref<ash::GameObject> controls;    // the play controls, hidden under the result screens
  ash::Ref<ash::Text> winKills, winHeadShots, loseKills;  // the result screens' extra rows
  // Rectangles the zombies' floating bars keep out of: the first is the top band (a bar under
  // it is moved down below it), the others are hidden under (a bar there is not drawn).
  std::vector<ash::Ref<ash::RectTransform>> barKeepOut;

  // The level reports every zombie it creates (`kind`: its ZombieType); `boss` brings the boss
  // bar and the arrival announcement.
  void TrackEnemy(ash::GameObject& enemy, int kind, bool boss);

  void Start() override;
  void LateUpdate() override;

  // --- read by tests ---
  enum class Marker { None, Hit, Kill };
  Marker marker() const { return marker_; }
  // The text shown for a weapon's ammunition: "12 / 48" (`spaced`) or "12/48".
  static std::string AmmoLine(int magazine, int spare, bool spaced);
  // Weights [0, 1] of the four arcs (top, right, bottom, left) for an attacker `degrees` to the
  // right of where the player looks (0 ahead, 90 right, 180 behind).
  static std::array<float, 4> ArcWeights(float degrees);

 private:
  struct Enemy {
    ash::Ref<ash::fps::DamageHandler> health;
    ash::Ref<ash::GameObject> root;
    float lastHealth = 0;
    struct Bar {
      ash::Ref<ash::Billboard> bar;
      ash::Vec3 offset{0};  // as authored
      ash::Vec2 size{0};
    };
    std::vector<Bar> bars;
  };

  // LevelHud.cpp
  // `weapons`: the weapon handler's list, in slot order (WeaponHandler::Weapons, read once a frame).
  void ShowSlots(const std::vector<ash::GameObject*>& weapons);
  void ShowAmmo(const std::vector<ash::GameObject*>& weapons);
  void ShowHealth(float now);
  void LayOutKillCounters();
  void ShowKillCounters();
  void ShowBoss(float now);
  void ShowResults();
  // Magazine of weapon `number` (1-based in `weapons`), -1 when it has none.
  int SlotAmmo(const std::vector<ash::GameObject*>& weapons, int number, int* spare) const;
  // LevelHud_feedback.cpp
  void WatchHits(float now);
  void WatchPlayer(float now);
  void ShowFeedback(float now);
  bool FeedbackCovered() const;  // a panel (pause, popup, shop) over the view: the feedback waits
  // The marker's end, noted every frame, drawn or not: a hit never replaces a kill marker that
  // still shows (WatchHits), so when it ends must not wait for a drawn frame.
  void ExpireMarker(float now);
  void Announce(const std::string& text, ash::Color color, float now);
  float AttackerBearing() const;  // degrees to the right of the view; NaN when unknown
  // LevelHud_bars.cpp
  void PlaceBars();

  std::vector<Enemy> enemies_;
  ash::Ref<ash::fps::DamageHandler> boss_;
  bool bossAnnounced_ = false, bossDownAnnounced_ = false;
  ash::Ref<ash::fps::PlayerDamageHandler> player_;
  float playerLastHealth_ = -1;
  int headShotsSeen_ = 0;
  int killCellsShown_ = -1;  // active cells at the last layout
  float canvasWidthAtLayout_ = 0;
  Marker marker_ = Marker::None;
  float markerUntil_ = 0, flashUntil_ = 0, arcUntil_ = 0, announceUntil_ = 0;
  std::array<float, 4> arcWeights_{};
  bool resultsShown_ = false;
};
