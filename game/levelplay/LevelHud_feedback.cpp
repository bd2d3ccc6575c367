// LevelHud: the hit marker, the damage-direction arcs, the health flash and the announcements.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/levelplay/Gameplay.h"
#include "game/levelplay/LevelHud.h"

namespace {
constexpr float kPi = 3.14159265f;
// A fireball or a blow whose source stands this close to the player says nothing of where the
// attacker is (metres): the nearest zombie is taken instead.
constexpr float kSourceAtPlayer = 0.6f;
const ash::Color kKillMarker{1.0f, 0.22f, 0.15f, 1};

void Show(ash::Graphic* g, bool on) {
  if (g && g->gameObject().activeSelf() != on) g->gameObject().SetActive(on);
}
}  // namespace

// Each weight is the part of the attacker's direction pointing at that edge. At 30 degrees the top
// gets 0.87 and the right 0.5; negative angles work too, -90 lighting only the left.
std::array<float, 4> LevelHud::ArcWeights(float degrees) {
  const float a = degrees * kPi / 180;
  const float c = std::cos(a), s = std::sin(a);
  // Order: top (ahead), right, bottom (behind), left; an attacker half-way between two edges
  // lights both.
  std::array<float, 4> w = {std::max(c, 0.0f), std::max(s, 0.0f), std::max(-c, 0.0f), std::max(-s, 0.0f)};
  // Drops faint side arcs: at 10 degrees the right edge would get 0.17, so only the top lights.
  for (float& v : w) v = v < 0.2f ? 0.0f : v;
  return w;
}

// Finds hits by comparing health with the last frame's, so several blows within one frame make one
// marker.
void LevelHud::WatchHits(float now) {
  bool hit = false, kill = false;
  for (Enemy& e : enemies_) {
    const ash::fps::DamageHandler* h = e.health.get();
    if (!h) continue;
    if (h->health < e.lastHealth) {
      hit = true;
      // Requires health above 0 before the loss, so further damage to a dead zombie is not another
      // kill.
      kill = kill || (h->health <= 0 && e.lastHealth > 0);
    }
    // Stored after a gain as well, so a later loss is measured from the healed value.
    e.lastHealth = h->health;
  }
  // Done after the loop, since erasing inside it would invalidate the iteration.
  std::erase_if(enemies_, [](const Enemy& e) { return !e.root; });
  const bool headShot = level->noOfHeadShot > headShotsSeen_;
  headShotsSeen_ = level->noOfHeadShot;
  // A kill or head shot restarts the longer marker even over one still showing; a plain hit leaves
  // a kill marker alone.
  if (kill || headShot) {
    marker_ = Marker::Kill;
    markerUntil_ = now + kKillMarkerSeconds;
  } else if (hit && marker_ != Marker::Kill) {
    marker_ = Marker::Hit;
    markerUntil_ = now + kHitMarkerSeconds;
  }
}

float LevelHud::AttackerBearing() const {
  const ash::fps::PlayerDamageHandler* h = player_.get();
  if (!h) return std::numeric_limits<float>::quiet_NaN();
  const ash::Transform& me = h->transform();
  const ash::Vec3 at = me.position();
  ash::Vec3 from(0);
  bool known = false;
  if (const ash::GameObject* src = h->source.get()) {
    const ash::Vec3 p = src->transform().position();
    // Distance is measured on the ground plane, so a source high above the player's feet does not
    // count as far away.
    if (glm::length(ash::Vec2(p.x - at.x, p.z - at.z)) > kSourceAtPlayer) from = p, known = true;
  }
  if (!known) {
    float best = std::numeric_limits<float>::max();
    for (const Enemy& e : enemies_) {
      const ash::GameObject* o = e.root.get();
      if (!o || !o->activeInHierarchy()) continue;
      const ash::Vec3 p = o->transform().position();
      const float d = glm::length(ash::Vec2(p.x - at.x, p.z - at.z));
      if (d < best) best = d, from = p, known = true;
    }
  }
  if (!known) return std::numeric_limits<float>::quiet_NaN();
  const ash::Vec3 d = from - at;
  const ash::Vec3 fwd = me.forward(), right = me.right();
  // The offset's share to the right against its share ahead: 2 m left and 2 m behind gives -135
  // degrees, which ArcWeights turns into the bottom and left arcs.
  return std::atan2(glm::dot(d, right), glm::dot(d, fwd)) * 180 / kPi;
}

void LevelHud::WatchPlayer(float now) {
  const ash::fps::PlayerDamageHandler* h = player_.get();
  if (!h) return;
  // A negative last health means no reading yet, so the first one only sets the baseline.
  if (playerLastHealth_ >= 0 && h->health < playerLastHealth_) {
    flashUntil_ = now + kHealthFlashSeconds;
    const float bearing = AttackerBearing();
    // With no known attacker the health flash still plays, but the arcs keep their previous
    // direction and end time.
    if (!std::isnan(bearing)) {
      arcWeights_ = ArcWeights(bearing);
      arcUntil_ = now + kDamageArcSeconds;
    }
  }
  playerLastHealth_ = h->health;
}

// A new message replaces one still showing and restarts its time; ShowFeedback fades it and hides
// it at the end.
void LevelHud::Announce(const std::string& text, ash::Color color, float now) {
  ash::Text* t = announcement.get();
  if (!t) return;
  t->text = text;
  t->color = color;
  announceUntil_ = now + kAnnouncementSeconds;
  Show(t, true);
}

bool LevelHud::FeedbackCovered() const {
  for (const auto* panel : {&level->pauseMenu, &level->granadePopup, &level->medikitPopup, &level->shopPage})
    if (*panel && (*panel)->activeSelf()) return true;
  return false;
}

void LevelHud::ExpireMarker(float now) {
  // Has the same exceptions as ShowFeedback, a covered view or no marker image, so marker_ ends
  // the same way whether or not frames are drawn.
  if (hitMarker && !FeedbackCovered() && markerUntil_ - now <= 0) marker_ = Marker::None;
}

void LevelHud::ShowFeedback(float now) {
  // Under the pause menu, a popup or the shop the view's feedback would show through their
  // panels: it waits (its timers run on).
  if (FeedbackCovered()) {
    Show(hitMarker.get(), false);
    for (const auto& arc : damageArcs) Show(arc.get(), false);
    Show(announcement.get(), false);
    return;
  }
  if (ash::Image* m = hitMarker.get()) {
    const float left = markerUntil_ - now;
    if (marker_ == Marker::None || left <= 0) {
      marker_ = Marker::None;
      Show(m, false);
    } else {
      const bool kill = marker_ == Marker::Kill;
      const float span = kill ? kKillMarkerSeconds : kHitMarkerSeconds;
      ash::Color c = kill ? kKillMarker : ash::Color::white();
      c.a = std::clamp(2 * left / span, 0.0f, 1.0f);  // full for the first half, then fading
      m->color = c;
      if (ash::RectTransform* rt = m->rect()) rt->sizeDelta = kill ? ash::Vec2(60, 60) : ash::Vec2(44, 44);
      Show(m, true);
    }
  }
  const float arcLeft = std::clamp((arcUntil_ - now) / kDamageArcSeconds, 0.0f, 1.0f);
  for (size_t i = 0; i < damageArcs.size(); ++i) {
    ash::Image* arc = damageArcs[i].get();
    if (!arc) continue;
    // Direction times time left: a weight of 0.87 halfway through the fade gives an alpha of about
    // 0.43.
    const float a = arcWeights_[i] * arcLeft;
    arc->color.a = a;
    Show(arc, a > 0.01f);
  }
  if (ash::Text* t = announcement.get()) {
    const float left = announceUntil_ - now;
    if (left <= 0) {
      Show(t, false);
    } else {
      const float shown = kAnnouncementSeconds - left;
      // The smaller ramp wins: 0.075 s after the start the alpha is 0.5 from the first, and with
      // 0.3 s left it is 0.5 from the second.
      t->color.a = std::clamp(std::min(shown / 0.15f, left / 0.6f), 0.0f, 1.0f);  // quick in, slow out
    }
  }
}
