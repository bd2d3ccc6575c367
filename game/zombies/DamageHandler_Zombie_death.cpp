// Death of an ordinary zombie: the lifetime kill count, the level's per-kind count and kill
// report, and the corpse that keeps the lost limbs.
#include "engine/core/log.h"
#include "game/state/LevelReport.h"
#include "game/state/Counters.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/Gore.h"
#include "game/zombies/zombiepathfind.h"

namespace {

struct LimbState {
  bool rightHand = true, leftHand = true, rightLeg = true, leftLeg = true, head = true;
};

// A head shot switches the head off; the head hangs anywhere below the root ("Body/Head").
bool HeadShotOff(const ash::Transform& t) {
  for (ash::Transform* child : t.children()) {
    const ash::GameObject& part = child->gameObject();
    if (part.tag == "ZombieHead" && !part.activeSelf()) return true;
    if (HeadShotOff(*child)) return true;
  }
  return false;
}

LimbState LimbsOf(const zombiepathfind* p, const ash::Transform& root) {
  LimbState s;
  s.head = !HeadShotOff(root);
  if (!p) return s;
  s.rightHand = zombiepathfind::LimbPresent(p->rightHAnd);
  s.leftHand = zombiepathfind::LimbPresent(p->leftHand);
  s.rightLeg = zombiepathfind::LimbPresent(p->rightleg);
  s.leftLeg = zombiepathfind::LimbPresent(p->leftLeg);
  return s;
}

// The corpse shows what the zombie still had; a lost part leaves a wound at its joint.
void ShowLimbs(ash::GameObject& corpse, const LimbState& s) {
  auto set = [](ash::GameObject* part, bool on) {
    if (!part) return;
    part->SetActive(on);
    if (!on) gore::AddStump(*part);
  };
  if (!s.head) {
    ash::Transform* head = corpse.transform().Find("Body/Head");
    if (!head) head = corpse.transform().FindDeep("Head");
    set(head ? &head->gameObject() : nullptr, false);
  }
  zombiepathfind* p = corpse.GetComponent<zombiepathfind>();
  if (!p) return;
  set(p->rightHAnd.get(), s.rightHand);
  set(p->leftHand.get(), s.leftHand);
  set(p->rightleg.get(), s.rightLeg);
  set(p->leftLeg.get(), s.leftLeg);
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

void DamageHandler_Zombie::CountAndReportDeath() {
  const zombiepathfind* p = Pursuit();
  LevelReport::ReportZombieDeath(gameObject().name, p ? int(p->zombieType) : -1, HeadShotOff(transform()));
}

void DamageHandler_Zombie::SpawnCorpses() {
  const LimbState limbs = LimbsOf(Pursuit(), transform());
  const ash::Vec3 pos = transform().position();
  const ash::Quat rot = transform().rotation();
  ash::GameObject* first = nullptr;
  for (const ash::Template& t : deathTemplates) {
    if (!t) continue;
    ash::GameObject* corpse = world().Instantiate(t, pos, rot);
    if (!corpse) continue;
    if (source) ash::fps::SendTargetedEvent(*corpse, "SetSource", originator);
    ShowLimbs(*corpse, limbs);
    if (!first) first = corpse;
  }
  gore::Pool(world(), first, pos, gore::PoolSizeFor(gameObject(), kPoolMetres));
}

// Templates are builders, so "setting the limbs on the first death template" wraps its builder:
// every corpse it makes from now on shows the limbs this zombie has at this moment.
void DamageHandler_Zombie::TransferToDeathObject() {
  if (deathTemplates.empty() || !deathTemplates[0]) return;
  const LimbState limbs = LimbsOf(Pursuit(), transform());
  auto build = deathTemplates[0].build;
  deathTemplates[0].build = [build, limbs](ash::GameObject& root) {
    build(root);
    ShowLimbs(root, limbs);
  };
}
