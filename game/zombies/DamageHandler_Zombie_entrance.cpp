// The entrance of an ordinary zombie, picked once by its spawn point's name, and the hand-over
// to pursuit. Moves and jumps are position tweens with the default easing; "forward" is the
// zombie's facing when the tween starts.
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/ZombieNormalSoundZombie.h"
#include "game/zombies/zombiepathfind.h"

namespace {
constexpr float kTrainDrop = 1.926f, kTrainJumpPower = 1.5f;  // m
constexpr float kWallDrop = 4.4f, kWallJumpPower = 2.0f;      // m
constexpr float kStepOutSeconds = 2.0f, kStandSeconds = 5.0f, kJumpSeconds = 1.0f, kLandSeconds = 1.0f;
constexpr float kCrawlOutSeconds = 5.0f, kCrawlStandSeconds = 10.0f;
}  // namespace

// The order of the tests settles names with several fragments: "Crawl_normal" gives Crawl. An
// empty name, as from a missing spawn point, gives None.
DamageHandler_Zombie::Entrance DamageHandler_Zombie::EntranceFor(const std::string& name) {
  if (name.find("jumptrain") != std::string::npos) return Entrance::JumpTrain;
  if (name.find("jumpwall") != std::string::npos) return Entrance::JumpWall;
  if (name.find("Crawl") != std::string::npos) return Entrance::Crawl;
  if (name.find("normal") != std::string::npos) return Entrance::Normal;
  if (name.find("JumpFromRoof1") != std::string::npos) return Entrance::RoofMirror;
  return Entrance::None;
}

void DamageHandler_Zombie::OnEnable() {
  if (ash::GameObject* c = healthCanvas.get()) c->SetActive(true);
  healthCoroutin = ShowHealthCanvas();  // prepared only
}

void DamageHandler_Zombie::Start() { StartCoroutine(EntranceDecision(), "EntranceDecision"); }

// The entrance is chosen before the wait, and jumps and crawls run as routines of their own, so
// the 5 s do not delay them.
ash::Routine DamageHandler_Zombie::EntranceDecision() {
  DecisionArrivalActivity();
  co_await ash::Wait{5.0f};
}

// Falls back to the zombie's own animator because zombieAnimator may still be unset at this point.
// A short list or an empty entry keeps the current controller.
void DamageHandler_Zombie::UseController(size_t entry) {
  ash::Animator* a = zombieAnimator ? zombieAnimator.get() : OwnAnimator();
  if (!a) return;
  if (entry >= animatorZombie.size() || !animatorZombie[entry]) {
    ash::log::warn("zombie '{}': no animation controller at entry {}; keeping the current one", gameObject().name,
                   entry);
    return;
  }
  a->SetController(animatorZombie[entry]);
}

void DamageHandler_Zombie::DecisionArrivalActivity() {
  const std::string name = spawnPos ? spawnPos->name : std::string();
  switch (EntranceFor(name)) {
    case Entrance::JumpTrain:
      UseController(2);
      JumpZombieFromTraincoroutine = StartCoroutine(JumpZombieFromTrain(), "JumpZombieFromTrain");
      break;
    case Entrance::JumpWall:
      UseController(2);
      StartCoroutine(JumpZombieFromWall(), "JumpZombieFromWall");
      break;
    case Entrance::Crawl:
      UseController(3);
      StartCoroutine(CrawlZombie(), "CrawlZombie");
      break;
    case Entrance::Normal: {
      const int pick = random().Range(0, 2);
      UseController(size_t(pick));
      // Only entry 1 gets the run values; with entry 0 the agent keeps the speed it was set up
      // with.
      if (pick == 1) SetAgentMotion(kRunSpeed, kRunAcceleration);
      break;
    }
    case Entrance::RoofMirror:
      // Negating x mirrors the model and keeps its size: (1.2, 1.2, 1.2) becomes (-1.2, 1.2, 1.2).
      transform().SetLocalScale(transform().localScale() * ash::Vec3(-1, 1, 1));
      break;
    case Entrance::None:
      break;
  }
  // Comes after the switch, so UseController still saw the assigned animator. The entrance
  // routines wait a frame first, so their triggers go to this one.
  if (ash::Animator* own = OwnAnimator()) zombieAnimator = own->self<ash::Animator>();
  if (ZombieNormalSoundZombie* v = Voice()) v->ZombieGrowl();
}

ash::Routine DamageHandler_Zombie::JumpDown(float drop, float jumpPower, bool isTrain) {
  co_await ash::NextFrame{};
  ash::tween::Move(transform(), transform().position() + transform().forward() * 1.0f, kStepOutSeconds)
      .OnComplete([this] { StandUp(); });
  // Counted from the start of the step out, not its end: the 2 s move leaves about 3 s for getting
  // up.
  co_await ash::Wait{kStandSeconds};
  // Must be worked out after the wait, from where the step ended. A train zombie at height 3 lands
  // at 3 - 1.926 = 1.074, 2 m further forward.
  const ash::Vec3 landing = transform().position() + transform().forward() * 2.0f + ash::Vec3(0, -drop, 0);
  auto jump = ash::tween::Jump(transform(), landing, jumpPower, 1, kJumpSeconds);
  if (isTrain)
    jump.OnComplete([this] {
      if (ZombieNormalSoundZombie* v = Voice()) v->Jumpsound();
    });
  SetTrigger("JumpBegin");
  // Lasts as long as the jump. A shorter wait would switch the agent on while the tween is still
  // moving the zombie.
  co_await ash::Wait{kLandSeconds};
  StartmoveByNav();
  if (isTrain) zombiejump.Invoke();
}

ash::Routine DamageHandler_Zombie::JumpZombieFromTrain() { return JumpDown(kTrainDrop, kTrainJumpPower, true); }

ash::Routine DamageHandler_Zombie::JumpZombieFromWall() { return JumpDown(kWallDrop, kWallJumpPower, false); }

// Crawls 3 m in 5 s, gets up, and has about 5 s more before pursuit starts.
ash::Routine DamageHandler_Zombie::CrawlZombie() {
  co_await ash::NextFrame{};
  ash::tween::Move(transform(), transform().position() + transform().forward() * 3.0f, kCrawlOutSeconds)
      .OnComplete([this] { StandUp(); });
  co_await ash::Wait{kCrawlStandSeconds};
  StartmoveByNav();
}

void DamageHandler_Zombie::StandUp() { SetTrigger("Up"); }

void DamageHandler_Zombie::StartmoveByNav() {
  // An entrance routine can get here after the health has run out; without this check it would
  // switch the agent that Damage disabled back on.
  if (health <= 0) return;
  if (random().Range(0, 2) == 1) {
    SetTrigger("Run");
    SetAgentMotion(kRunSpeed, kRunAcceleration);
  } else {
    SetTrigger("Walk");
  }
  zombiepathfind* p = Pursuit();
  if (p) p->SetEnabled(true);
  ash::NavMeshAgent* agent = p ? p->agent.get() : gameObject().GetComponent<ash::NavMeshAgent>();
  if (agent) agent->SetEnabled(true);
}

ash::Routine DamageHandler_Zombie::ShowHealthCanvas() {
  if (ash::GameObject* c = healthCanvas.get()) c->SetActive(true);
  co_await ash::Wait{1.0f};
  // Looked up again because the canvas may have gone during the wait.
  if (ash::GameObject* c = healthCanvas.get()) c->SetActive(false);
}

// The routine is stopped first, or it could start its jump after the kill. A stopped train
// entrance never reaches StartmoveByNav or zombiejump. Wall and crawl entrances keep no handle:
// they lose the tween under way, but their routines run on.
void DamageHandler_Zombie::Killtween() {
  if (JumpZombieFromTraincoroutine) StopCoroutine(JumpZombieFromTraincoroutine);
  ash::tween::Kill(transform());
}
