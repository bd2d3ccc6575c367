#include "game/autoplay/LevelBot.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/interface.h"
#include "game/levelplay/Gameplay.h"
#include "game/state/Utility.h"
#include "kits/fps/damage.h"
#include "kits/fps/kit.h"
#include "kits/fps/player.h"
#include "kits/fps/weapons.h"
#include "engine/physics/physics_world.h"

using namespace ash;

namespace {

constexpr int kZombieLayer = 25;

float WrapDegrees(float d) {
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}


Ref<GameObject> Below(fps::DamageHandler& z, const char* name) {
  Transform* t = z.transform().FindDeep(name);
  return t ? t->gameObject().self() : Ref<GameObject>();
}

// The head while it is still on, else the chest.
Vec3 AimPoint(const fps::DamageHandler& z, const Ref<GameObject>& head, const Ref<GameObject>& torso) {
  for (const Ref<GameObject>* part : {&head, &torso})
    if (const GameObject* o = part->get(); o && o->activeInHierarchy()) return o->transform().position();
  return z.transform().position() + Vec3(0, 1.2f, 0);
}

}  // namespace

void LevelBot::Start() { startTime_ = time().time; }

const LevelBot::PlayerParts& LevelBot::Parts(GameObject& player) {
  if (parts_.player.get() != &player || !parts_.camera) {
    parts_ = PlayerParts{};
    parts_.player = player.self();
    if (auto* h = player.GetComponent<fps::PlayerDamageHandler>()) parts_.health = h->self<fps::PlayerDamageHandler>();
    if (auto* l = player.GetComponent<fps::PlayerLook>()) parts_.look = l->self<fps::PlayerLook>();
    if (auto* e = player.GetComponent<fps::PlayerEventHandler>()) parts_.events = e->self<fps::PlayerEventHandler>();
    if (Transform* cam = player.transform().Find("FirstPersonCamera")) parts_.camera = cam->gameObject().self();
  }
  return parts_;
}

// The live zombies: damage handlers with health left on the zombies' layer, in creation order.
// Every new object is looked at once for handlers; the list keeps them until they are gone.
std::vector<const LevelBot::Tracked*> LevelBot::LiveZombies() {
  world().ForEachObjectCreatedAfter(objectsSeen_, [this](GameObject& o) {
    for (fps::DamageHandler* h : o.GetComponents<fps::DamageHandler>())
      tracked_.push_back({h->self<fps::DamageHandler>(), Below(*h, "Head"), Below(*h, "Torso")});
  });
  objectsSeen_ = world().objectsCreated();
  std::erase_if(tracked_, [](const Tracked& t) { return !t.health; });
  std::vector<const Tracked*> out;
  for (const Tracked& t : tracked_) {
    fps::DamageHandler* h = t.health.get();
    if (h->gameObject().layer == kZombieLayer && h->health > 0 && !h->gameObject().destroyed() &&
        h->isActiveAndEnabled())
      out.push_back(&t);
  }
  return out;
}

void LevelBot::Aim(const std::vector<const Tracked*>& zombies, float& yawError, float& pitchError,
                   bool& hasTarget) {
  hasTarget = false;
  Gameplay* gp = Gameplay::instance.get();
  if (!gp || !gp->player) return;
  const PlayerParts& parts = Parts(*gp->player);
  GameObject* camera = parts.camera.get();
  if (!parts.look || !camera) return;
  const Transform* cam = &camera->transform();
  const Vec3 eye = cam->position();
  const Tracked* best = nullptr;
  float bestDist = 1e9f;
  for (const Tracked* z : zombies) {
    const float d = glm::length(z->health->transform().position() - eye);
    if (d < bestDist) bestDist = d, best = z;
  }
  if (!best) return;
  targetDistance_ = bestDist;
  const Vec3 to = AimPoint(*best->health, best->head, best->torso) - eye;
  const float horiz = std::sqrt(to.x * to.x + to.z * to.z);
  const float wantYaw = glm::degrees(std::atan2(to.x, to.z));
  const float wantPitch = -glm::degrees(std::atan2(to.y, horiz));  // positive looks down
  // Errors against where the camera really looks (recoil and shake included).
  const Vec3 f = cam->forward();
  const float haveYaw = glm::degrees(std::atan2(f.x, f.z));
  const float havePitch = -glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
  yawError = WrapDegrees(wantYaw - haveYaw);
  pitchError = wantPitch - havePitch;
  hasTarget = true;
}

void LevelBot::PressButtonNamed(const std::string& name) {
  GameObject* o = world().Find(name);
  if (!o) return;
  if (auto* rt = o->GetComponent<RectTransform>()) Input::InjectClick(ScreenCenterOf(*rt));
}

void LevelBot::Finish(const std::string& result) {
  done_ = true;
  Gameplay* gp = Gameplay::instance.get();
  LevelResult r;
  r.valid = true;
  r.result = result;
  r.seconds = time().time - startTime_;
  r.damageTaken = damageTaken_;
  if (gp && MissionController::instance) {
    const auto& obj = MissionController::instance->currentmissionObjective;
    r.mission = obj.missionNo;
    r.level = obj.levelNo;
    r.kills = gp->zombieno;
    r.headShots = gp->noOfHeadShot;
    if (result == "won") {
      r.gold = obj.earnedGold;
      r.cash = obj.earnedCash;
    }
  }
  lastResult = r;
}

void LevelBot::Update() {
  Gameplay* gp = Gameplay::instance.get();
  if (!gp || !gp->player) return;
  const float now = time().unscaledTime;

  const PlayerParts& parts = Parts(*gp->player);
  // Track damage taken for the balance report.
  if (auto* hp = parts.health.get()) {
    if (lastHealth_ >= 0 && hp->health < lastHealth_) damageTaken_ += lastHealth_ - hp->health;
    lastHealth_ = hp->health;
    // Heal when hurt, through the health-kit button.
    if (!done_ && hp->health > 0 && hp->health < 0.45f * hp->maxHealth && now >= nextHeal_ && !noHealthKits_) {
      if (PlayerPrefs::GetInt(Utility::HEALTHKIT, 0) > 0) {
        hands_.Tap(world(), "HealthKit");
        nextHeal_ = now + 2.0f;
      } else {
        noHealthKits_ = true;
      }
    }
  }

  // The end of the level: win -> menu button a moment later; loss -> the run ends.
  if (gp->wintext && gp->wintext->activeInHierarchy()) {
    if (!done_) {
      hands_.Release(world());
      fireHeld_ = false;
      Finish("won");
      pressMenuAt_ = now + 1.0f;
    }
    if (pressMenuAt_ >= 0 && now >= pressMenuAt_) {
      PressButtonNamed("MenuButton");
      pressMenuAt_ = now + 3.0f;  // press again if the first one was missed
    }
    return;
  }
  if (gp->looseText && gp->looseText->activeInHierarchy()) {
    if (!done_) {
      hands_.Release(world());
      fireHeld_ = false;
      Finish("lost");
      world().quitRequested = true;
    }
    return;
  }
  if (!gp->player->activeInHierarchy() || time().timeScale <= 0) return;

  // Back to the primary weapon after a grenade.
  if (grenadeBackAt_ >= 0 && now >= grenadeBackAt_) {
    hands_.Tap(world(), "Weapon1");
    grenadeBackAt_ = -1;
  }

  const auto zombies = LiveZombies();
  float yawErr = 0, pitchErr = 0;
  bool target = false;
  Aim(zombies, yawErr, pitchErr, target);
  static const bool debug = std::getenv("ASH_BOT_DEBUG") != nullptr;
  if (debug && time().frameCount % 60 == 0) {
    std::string zs;
    for (const Tracked* t : zombies) {
      const fps::DamageHandler* z = t->health.get();
      const Vec3 p = z->transform().position();
      zs += fmt::format(" ({:.1f},{:.1f},{:.1f} hp {:.0f})", p.x, p.y, p.z, z->health);
    }
    std::string gun = "none";
    if (gp->m_weaponhandler)
      if (auto* sh = gp->m_weaponhandler->currentShooter())
        gun = fmt::format("{} ammo {}", sh->gameObject().name, sh->ammoInMagazine());
    log::info("bot: gun {}", gun);
    if (Transform* cam = gp->player->transform().Find("FirstPersonCamera")) {
      RaycastHit hit;
      if (Physics::Raycast(world(), cam->position(), cam->forward(), 200, ~(1 << 2), hit))
        log::info("bot: centre ray hits '{}' at {:.1f} m ({:.1f},{:.1f},{:.1f})", hit.transform ? hit.transform->gameObject().name : "?",
                  hit.distance, hit.point.x, hit.point.y, hit.point.z);
      const Vec3 e = cam->position();
      log::info("bot: eye ({:.2f},{:.2f},{:.2f})", e.x, e.y, e.z);
    }
    for (const Tracked* t : zombies)
      for (const fps::DamageHandler* z = t->health.get(); const char* part : {"Head", "Torso"})
        if (Transform* t = z->transform().FindDeep(part))
          log::info("bot:   {} {} active {} at ({:.2f},{:.2f},{:.2f})", z->gameObject().name, part, t->gameObject().activeInHierarchy(),
                    t->position().x, t->position().y, t->position().z);
    log::info("bot: target {} yawErr {:.1f} pitchErr {:.1f} fire {} zombies{}", target, yawErr, pitchErr, fireHeld_, zs);
  }
  if (!target) {
    hands_.Fire(world(), false);
    fireHeld_ = false;
    hands_.Look(world(), glm::vec2(0));
    if (now >= nextReload_) {
      hands_.Tap(world(), "Reload");
      nextReload_ = now + 3.0f;
    }
    return;
  }

  // Far targets are taken through the sights (steadier shots); near ones from the hip.
  if (auto* events = parts.events.get()) {
    const bool wantZoom = targetDistance_ > zoomDistance;
    if (wantZoom != events->zoom.Active() && now >= nextZoom_) {
      hands_.Tap(world(), "Zoom");
      nextZoom_ = now + 0.6f;
    }
  }

  // Drag the look towards the target, at most maxTurnPerFrame degrees a frame.
  auto* touch = gp->uITouchController.get();
  const float sens = touch ? std::max(0.01f, touch->rotationSensitivity.x) : 0.1f;
  const float degPerPixel = sens * (touch ? touch->degreesPerPixel : 2.0f);
  const float yawStep = std::clamp(yawErr, -maxTurnPerFrame, maxTurnPerFrame);
  const float pitchStep = std::clamp(pitchErr, -maxTurnPerFrame, maxTurnPerFrame);
  const float pixelsX = yawStep / degPerPixel, pixelsY = -pitchStep / degPerPixel;
  hands_.Look(world(), glm::vec2(pixelsX, pixelsY));

  // A grenade into a crowd: three or more zombies close together, near enough (the store is
  // asked for grenades only then).
  if (now >= nextGrenade_ && grenadeBackAt_ < 0) {
    int crowd = 0;
    const Vec3 me = gp->player->transform().position();
    for (const Tracked* z : zombies) {
      const float d = glm::length(z->health->transform().position() - me);
      if (d > 5 && d < 16) ++crowd;
    }
    if (crowd >= 3 && !noGrenades_) {
      if (PlayerPrefs::GetInt(Utility::GRANADE, 0) > 0) {
        hands_.Tap(world(), "Weapon3");
        grenadeBackAt_ = now + 1.2f;
        nextGrenade_ = now + 8.0f;
      } else {
        noGrenades_ = true;
      }
    }
  }

  // On target the trigger is pulled and released on alternate frames, as a player taps it, so a
  // semi-automatic gun fires every shot its rate allows and an automatic one keeps firing.
  const bool onTarget = std::abs(yawErr) < fireCone && std::abs(pitchErr) < fireCone;
  // Shots that stop landing mean an empty magazine (or a blocked line): reload, then try the
  // other gun.
  float healthLeft = 0;
  for (const Tracked* z : zombies) healthLeft += z->health->health;
  if (healthLeft < lastZombieHealth_ - 0.01f || !onTarget) lastProgress_ = now;
  lastZombieHealth_ = healthLeft;
  if (onTarget && now - lastProgress_ > 2.5f && now >= nextReload_) {
    hands_.Tap(world(), "Reload");
    nextReload_ = now + 2.5f;
    if (++stuckCount_ % 2 == 0) {
      const std::string other = (stuckCount_ / 2) % 2 ? "Weapon2" : "Weapon1";
      hands_.Tap(world(), other);
    }
    lastProgress_ = now;
  }
  const bool press = onTarget && !fireHeld_;
  if (press != fireHeld_) {
    hands_.Fire(world(), press);
    fireHeld_ = press;
  }
}
