// Death of an ordinary zombie: the lifetime kill count, the level's per-kind count and kill
// report, and the corpse that keeps the lost limbs.
#include "engine/core/log.h"
#include "game/state/LevelReport.h"
#include "game/state/Counters.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/zombiepathfind.h"

namespace {

struct LimbState {
  bool rightHand = true, leftHand = true, rightLeg = true, leftLeg = true;
};

LimbState LimbsOf(const zombiepathfind* p) {
  LimbState s;
  if (!p) return s;
  s.rightHand = zombiepathfind::LimbPresent(p->rightHAnd);
  s.leftHand = zombiepathfind::LimbPresent(p->leftHand);
  s.rightLeg = zombiepathfind::LimbPresent(p->rightleg);
  s.leftLeg = zombiepathfind::LimbPresent(p->leftLeg);
  return s;
}

void ShowLimbs(ash::GameObject& corpse, const LimbState& s) {
  zombiepathfind* p = corpse.GetComponent<zombiepathfind>();
  if (!p) return;
  auto set = [](const ash::Ref<ash::GameObject>& limb, bool on) {
    if (ash::GameObject* o = limb.get()) o->SetActive(on);
  };
  set(p->rightHAnd, s.rightHand);
  set(p->leftHand, s.leftHand);
  set(p->rightleg, s.rightLeg);
  set(p->leftLeg, s.leftLeg);
}

}  // namespace

void DamageHandler_Zombie::Die() {
  counters::CountLifetimeKill(false);
  if (!BeginDeath()) return;

  PlayDeathSound();
  CountAndReportDeath();
  SpawnCorpses();
  RespawnOrDestroy();

  const ash::fps::Kit& kit = ash::fps::Kit::Of(world());
  if (kit.multiplayer && kit.isMaster) kit.RaiseGlobalEvent("TransmitKill", transform().root()->gameObject().self());
}

namespace {
// A head shot switches the head off; the head hangs anywhere below the root ("Body/Head").
bool HeadShotOff(const ash::Transform& t) {
  for (ash::Transform* child : t.children()) {
    const ash::GameObject& part = child->gameObject();
    if (part.tag == "ZombieHead" && !part.activeSelf()) return true;
    if (HeadShotOff(*child)) return true;
  }
  return false;
}
}  // namespace

void DamageHandler_Zombie::CountAndReportDeath() {
  const zombiepathfind* p = Pursuit();
  LevelReport::ReportZombieDeath(gameObject().name, p ? int(p->zombieType) : -1, HeadShotOff(transform()));
}

void DamageHandler_Zombie::SpawnCorpses() {
  const LimbState limbs = LimbsOf(Pursuit());
  const ash::Vec3 pos = transform().position();
  const ash::Quat rot = transform().rotation();
  for (const ash::Template& t : deathTemplates) {
    if (!t) continue;
    ash::GameObject* corpse = world().Instantiate(t, pos, rot);
    if (!corpse) continue;
    if (source) ash::fps::SendTargetedEvent(*corpse, "SetSource", originator);
    ShowLimbs(*corpse, limbs);
  }
}

// Templates are builders, so "setting the limbs on the first death template" wraps its builder:
// every corpse it makes from now on shows the limbs this zombie has at this moment.
void DamageHandler_Zombie::TransferToDeathObject() {
  if (deathTemplates.empty() || !deathTemplates[0]) return;
  const LimbState limbs = LimbsOf(Pursuit());
  auto build = deathTemplates[0].build;
  deathTemplates[0].build = [build, limbs](ash::GameObject& root) {
    build(root);
    ShowLimbs(root, limbs);
  };
}
