/*
 * Builds the zombies, their corpses and the boss fireball as object trees made in code. A template
 * is a name with a closure, and the Build functions do the work when that closure runs on a root
 * object. A builder reads its numbers through KindOf, draws one Dress, and has Humanoid or
 * Quadruped create the pivots, meshes and colliders; living zombies then get agent, animator,
 * sound, movement and damage components linked by refs. The Dress is also captured in the corpse
 * template given to the damage handler, which is how clothes carry over to the corpse. Agents and
 * movement components start disabled.
 */
#include "game/content/ZombieTemplates.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "game/content/Clips.h"
#include "game/content/ZombieBodies.h"
#include "game/content/ZombieKinds.h"
#include "game/state/MissionController.h"
#include "game/zombies/Boss2ZombieMOvement.h"
#include "game/zombies/BossSound.h"
#include "game/zombies/DamageHandlerZombieBos2.h"
#include "game/zombies/DamageHandler_BossZombie.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/DogDmageHandler.h"
#include "game/zombies/PathFindDog.h"
#include "game/zombies/ZombieBossMovement.h"
#include "game/zombies/ZombieControllers.h"
#include "game/zombies/ZombieLooks.h"
#include "game/zombies/ZombieNormalSoundZombie.h"
#include "game/zombies/Projectile.h"
#include "game/zombies/zombiepathfind.h"
#include "kits/fps/effects.h"

#include "game/zombies/UIOfZombie.h"

using ash::Color;
using ash::GameObject;
using ash::Vec2;
using ash::Vec3;
using MC = MissionController;
using zombie_looks::Shape;

namespace {

// Set on the root of each living zombie and, through HitBox, on the parts that can be hit. A
// corpse gets neither.
constexpr int kHitLayer = 25;

// What makes one kind play differently: the numbers come from data/zombies.json (ZombieKinds); the
// looks are made in ZombieBodies.cpp.
struct Kind {
  // Applied once, as the scale of "Body". Whatever hangs on the root instead (agent, health bar,
  // fire) is outside that scale and has to multiply by the size itself.
  float size = 1;         // model scale
  float health = 100;
  Vec2 deathDelay{1.4f, 1.8f};  // s: the death animation plays first
  float speed = 1.5f, acceleration = 1, stopping = 1.6f;  // agent (m/s, m/s², m)
  const char* growl = "zombie_growl_1";
  bool hunched = false;  // the skeleton and the doctor lean forward
};

// Growl and posture are chosen here, the numbers come from the table. The cases that only break
// still matter: a kind without a case would fall to the default and keep the built-in numbers. The
// early return also keeps a value such as -1 from indexing the table.
Kind KindOf(int kind) {
  Kind k;
  switch (kind) {
    case MC::LadyZombie:
    case MC::LadyZombie1: k.growl = "zombie_growl_2"; break;
    case MC::SkeletonZombie:
    case MC::DoctorZombie:
      k.growl = "zombie_growl_3";
      k.hunched = true;
      break;
    case MC::MaleZombie:
    case MC::Boss_Zombie2:
    case MC::BossZommbie3:
    case MC::DogZombie:
    case MC::BossZombieBoss5:
    case MC::BossZombie1: break;
    default: return k;  // no such kind: the defaults above
  }
  // Read at each build, so a table handed to Use later applies to the zombies built after it.
  const ZombieKindNumbers& n = ZombieKinds::Current()[size_t(kind)];
  k.size = n.size;
  k.health = n.health;
  k.deathDelay = Vec2(n.deathDelayMin, n.deathDelayMax);
  k.speed = n.speed;
  k.acceleration = n.acceleration;
  k.stopping = n.stoppingDistance;
  return k;
}

// Which of its kind's outfits one zombie wears and where its surface detail sits [0, 1). Drawn
// from the renderer's own sequence (never the world's generator: the looks must not change the
// game); its corpse wears the same.
struct Dress {
  int outfit = 0;
  float variation = 0;
};

Dress DressFor(ash::World& world, int kind) {
  ash::RenderScene& scene = ash::RenderScene::Of(world);
  Dress d;
  // The modulo needs at least one outfit. With three outfits, a shifted seed of 7 gives outfit 1.
  d.outfit = int((scene.NextSeed() >> 8) % uint32_t(ZombieOutfits(kind)));
  // A second seed, so that the position of the detail does not follow from the outfit. Shifting a
  // 32-bit seed leaves 24 bits, which a float holds exactly: 2^23 gives 0.5, and the largest value
  // stays just below 1 instead of rounding up to it.
  d.variation = float(scene.NextSeed() >> 8) / float(1u << 24);
  return d;
}

// Declared ahead because CorpseTemplate's closure calls it, while its body needs Humanoid and
// Quadruped from further down.
void BuildCorpse(GameObject& root, int kind, const Dress& d);

// The corpse of one zombie: the same kind in the same clothes.
ash::Template CorpseTemplate(int kind, const Dress& d) {
  // The closure copies kind and dress, so it stays valid after the builder that made it has
  // returned. The name is the same as that of the registered corpse template, but only this one
  // remembers what the zombie wore.
  return {ZombieCorpseTemplateName(kind), [kind, d](GameObject& r) { BuildCorpse(r, kind, d); }};
}

std::string KindName(int kind) { return std::string(MC::ZombieTypeName(kind)); }

// localPos is in the parent's space: under "Body" it is at model size 1 and grows with the pivot's
// scale, under the root it is not scaled by the kind's size.
GameObject& Child(GameObject& parent, const std::string& name, const Vec3& localPos = Vec3(0)) {
  GameObject& o = parent.world().CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(localPos);
  return o;
}

// A hit collider on layer 25 with its tag; `centre` is the volume's offset from the pivot.
void HitBox(GameObject& part, const std::string& tag, const Vec3& size, const Vec3& centre) {
  part.layer = kHitLayer;
  part.tag = tag;
  auto* c = part.AddComponent<ash::BoxCollider>();
  c->size = size;
  c->center = centre;
}

// A body part's look with its coarse stand-in for a distance and its proxy for the shadow map.
ash::MeshRenderer& PartLook(GameObject& part, const ash::MeshPtr& mesh, const ash::MeshPtr& coarse,
                            const ash::MeshPtr& shadow, const ash::MaterialPtr& material, float variation) {
  ash::MeshRenderer& r = zombie_looks::AddMesh(part, mesh, material, variation);
  r.coarseMesh = coarse;
  r.coarseBelowPixels = kCoarseBelowPixels;
  r.shadowMesh = shadow;
  return r;
}

// The mesh of one part at each detail.
struct PartMeshes {
  ash::MeshPtr full, coarse, shadow;
};

// The drawn limb hangs from its pivot in a child "Mesh" (so whatever takes a lost limb takes
// its looks along).
void LimbLook(GameObject& pivot, const PartMeshes& m, const ZombieBody& body, const Dress& d) {
  PartLook(Child(pivot, "Mesh"), m.full, m.coarse, m.shadow, body.skin, d.variation);
}

// Plain pointers for use during the build. A component that keeps a part stores a ref made by
// RefOf instead.
struct Parts {
  GameObject* body = nullptr;
  GameObject* torso = nullptr;
  GameObject* head = nullptr;
  GameObject* leftHand = nullptr;
  GameObject* rightHand = nullptr;
  GameObject* leftLeg = nullptr;
  GameObject* rightLeg = nullptr;
};

// The shared meshes on the parts: torso and head on their own objects, the glowing eyes on
// "Head/Eyes", each limb's under it.
void PutOn(const Parts& p, int kind, const Dress& d) {
  // Three bodies are held by reference at once, which works because ZombieBodyOf keeps returning
  // the same object for the same arguments. The first call for an outfit makes its meshes, so this
  // has to run on the main thread.
  const ZombieBody& body = ZombieBodyOf(kind, d.outfit);
  const ZombieBody& coarse = ZombieBodyOf(kind, d.outfit, BodyDetail::Coarse);
  const ZombieBody& shadow = ZombieBodyOf(kind, d.outfit, BodyDetail::Shadow);
  // Takes the same member from all three bodies, so the details of a part cannot get mixed:
  // part(&ZombieBody::head) yields the full, coarse and shadow head.
  auto part = [&](ash::MeshPtr ZombieBody::*m) { return PartMeshes{body.*m, coarse.*m, shadow.*m}; };
  const PartMeshes torso = part(&ZombieBody::torso), head = part(&ZombieBody::head);
  PartLook(*p.torso, torso.full, torso.coarse, torso.shadow, body.skin, d.variation);
  PartLook(*p.head, head.full, head.coarse, head.shadow, body.skin, d.variation);
  // Added without PartLook, so the eyes are given no coarse or shadow mesh here.
  zombie_looks::AddMesh(Child(*p.head, "Eyes"), body.eyes, body.glow, 0.0f).castShadows = false;  // glowing, inside the head
  LimbLook(*p.leftHand, part(&ZombieBody::leftArm), body, d);
  LimbLook(*p.rightHand, part(&ZombieBody::rightArm), body, d);
  LimbLook(*p.leftLeg, part(&ZombieBody::leftLeg), body, d);
  LimbLook(*p.rightLeg, part(&ZombieBody::rightLeg), body, d);
}

// A standing figure about 1.8 m tall at size 1. Colliders only when `hittable`.
Parts Humanoid(GameObject& root, int kind, const Kind& k, const Dress& d, bool hittable, const std::string& handTagLeft,
               const std::string& handTagRight) {
  Parts p;
  p.body = &Child(root, "Body");
  p.body->transform().SetLocalScale(Vec3(k.size));
  // Tilts the pivot, so head, limbs and colliders lean together.
  if (k.hunched) p.body->transform().SetLocalEulerAngles(Vec3(12, 0, 0));

  p.torso = &Child(*p.body, "Torso", Vec3(0, 1.05f, 0));
  if (hittable) HitBox(*p.torso, "Untagged", Vec3(0.5f, 0.7f, 0.28f), Vec3(0));
  p.head = &Child(*p.body, "Head", Vec3(0, 1.62f, 0.02f));
  if (hittable) HitBox(*p.head, "ZombieHead", Vec3(0.3f), Vec3(0));

  // Full box sizes. Each box is centred half its height below the pivot so that it hangs from the
  // joint: in Body's space the arm's runs from 1.37 down to 0.75, the leg's from 0.72 to -0.03.
  const Vec3 arm(0.13f, 0.62f, 0.13f), leg(0.17f, 0.75f, 0.17f);
  p.leftHand = &Child(*p.body, "LeftHand", Vec3(-0.33f, 1.37f, 0));
  p.rightHand = &Child(*p.body, "RightHand", Vec3(0.33f, 1.37f, 0));
  p.leftLeg = &Child(*p.body, "LeftLeg", Vec3(-0.13f, 0.72f, 0));
  p.rightLeg = &Child(*p.body, "RightLeg", Vec3(0.13f, 0.72f, 0));
  // PutOn dereferences torso, head and the four limbs, so it can only run once all six exist.
  PutOn(p, kind, d);
  if (hittable) {
    HitBox(*p.leftHand, handTagLeft, arm, Vec3(0, -arm.y * 0.5f, 0));
    HitBox(*p.rightHand, handTagRight, arm, Vec3(0, -arm.y * 0.5f, 0));
    // The left hand's tag decides for both legs: "ZombieHand" makes them "ZombieLeg", while a
    // boss's "BossLeft" leaves them "Untagged".
    const std::string legTag = handTagLeft == "ZombieHand" ? "ZombieLeg" : "Untagged";
    HitBox(*p.leftLeg, legTag, leg, Vec3(0, -leg.y * 0.5f, 0));
    HitBox(*p.rightLeg, legTag, leg, Vec3(0, -leg.y * 0.5f, 0));
  }
  return p;
}

// A dog on four legs, about 0.7 m high at size 1. The front legs are the "hands".
Parts Quadruped(GameObject& root, int kind, const Kind& k, const Dress& d, bool hittable) {
  Parts p;
  p.body = &Child(root, "Body");
  p.body->transform().SetLocalScale(Vec3(k.size));
  p.torso = &Child(*p.body, "Torso", Vec3(0, 0.55f, 0));
  p.head = &Child(*p.body, "Head", Vec3(0, 0.72f, 0.55f));
  p.leftHand = &Child(*p.body, "LeftHand", Vec3(-0.13f, 0.42f, 0.35f));
  p.rightHand = &Child(*p.body, "RightHand", Vec3(0.13f, 0.42f, 0.35f));
  p.leftLeg = &Child(*p.body, "LeftLeg", Vec3(-0.13f, 0.42f, -0.35f));
  p.rightLeg = &Child(*p.body, "RightLeg", Vec3(0.13f, 0.42f, -0.35f));
  PutOn(p, kind, d);
  // Only torso and head get colliders, and both stay "Untagged". A dog therefore has no
  // "ZombieHead" part, and its legs have no hit volume of their own.
  if (hittable) {
    HitBox(*p.torso, "Untagged", Vec3(0.36f, 0.32f, 0.9f), Vec3(0));
    HitBox(*p.head, "Untagged", Vec3(0.24f, 0.24f, 0.36f), Vec3(0));
  }
  return p;
}

ash::Ref<GameObject> RefOf(GameObject* o) { return o ? o->self() : ash::Ref<GameObject>(); }

// The 1.5 m height is not scaled by the kind's size, since the source hangs on the root and not on
// "Body".
ash::AudioSource& Source(GameObject& root, const std::string& name, float maxDistance) {
  GameObject& o = Child(root, name, Vec3(0, 1.5f, 0));
  auto* s = o.AddComponent<ash::AudioSource>();
  s->spatialBlend = 1;
  s->minDistance = 2;
  s->maxDistance = maxDistance;
  return *s;
}

ash::NavMeshAgent& Agent(GameObject& root, const Kind& k) {
  auto* a = root.AddComponent<ash::NavMeshAgent>();
  a->speed = k.speed;
  a->acceleration = k.acceleration;
  a->stoppingDistance = k.stopping;
  // The radius grows with the size up to a cap of 2 m: size 1 gives 0.35, size 10 would give 3.5
  // and gets 2. The height has no cap and is 18 m at that size.
  a->radius = std::min(2.0f, 0.35f * k.size);
  a->height = 1.8f * k.size;
  a->SetEnabled(false);  // the level or the entrance enables it
  return *a;
}

// The floating health bar: "HealthCanvas/HealthBar" with a filled Image.
ash::Image& HealthBar(GameObject& root, float height, float width, const Color& color, GameObject** canvasOut) {
  // The bar sits under a canvas object of its own so that one SetActive on the canvas hides it
  // whole. Callers pass a height already multiplied by the size, and may pass null for canvasOut.
  GameObject& canvas = Child(root, "HealthCanvas");
  GameObject& barObj = Child(canvas, "HealthBar");
  auto* image = barObj.AddComponent<ash::Image>();
  image->type = ash::Image::Type::Filled;
  image->fillMethod = ash::Image::FillMethod::Horizontal;
  image->color = color;
  image->raycastTarget = false;
  zombie_looks::AddHealthBar(barObj, *image, Vec2(width, 0.1f), height, color);
  if (canvasOut) *canvasOut = &canvas;
  return *image;
}

// A template because the damage handlers are set through the same three field names; any type with
// maxHealth, health and deathDelay will do. Health starts at the maximum.
template <class H>
void SetHealth(H& h, const Kind& k) {
  h.maxHealth = k.health;
  h.health = k.health;
  h.deathDelay = k.deathDelay;
}

void BuildOrdinary(GameObject& root, int kind) {
  const Kind k = KindOf(kind);
  // Drawn once and used for both the figure and its corpse template. A second draw for the corpse
  // could change the clothes at death.
  const Dress d = DressFor(root.world(), kind);
  root.layer = kHitLayer;
  root.AddComponent<ash::fps::SurfaceIdentifier>()->surface = "Flesh";
  Agent(root, k);
  Parts p = Humanoid(root, kind, k, d, true, "ZombieHand", "ZombieHand");

  GameObject& fire = Child(root, "Fire", Vec3(0, 1.0f, 0));
  zombie_looks::AddShape(fire, Shape::Sphere, Vec3(0.9f * k.size), Color{1, 0.45f, 0.05f, 0.6f}, Color{1, 0.5f, 0.1f, 1});
  // Starts hidden; the damage handler below receives a ref to it as fireOnZombie.
  fire.SetActive(false);

  auto* anim = root.AddComponent<ash::Animator>();
  // The order is part of the contract, as the handler receives this list as animatorZombie: 0
  // walk, 1 run, 2 jump entrance, 3 crawl entrance. The animator starts on entry 0, which has to
  // be set before the list is moved into the handler further down.
  std::vector<ash::AnimatorControllerPtr> controllers = {zombie_controllers::WalkAtOnce(), zombie_controllers::RunAtOnce(),
                                                         zombie_controllers::JumpEntrance(),
                                                         zombie_controllers::CrawlEntrance()};
  anim->SetController(controllers[0]);

  auto* pursuit = root.AddComponent<zombiepathfind>();
  pursuit->zombieType = MC::ZombieType(kind);
  // The refs are to the pivots and not to their "Mesh" children, so a limb's collider, tag and
  // look stay together.
  pursuit->rightHAnd = RefOf(p.rightHand);
  pursuit->leftHand = RefOf(p.leftHand);
  pursuit->leftLeg = RefOf(p.leftLeg);
  pursuit->rightleg = RefOf(p.rightLeg);
  pursuit->SetEnabled(false);  // the level or the entrance enables it

  auto* voice = root.AddComponent<ZombieNormalSoundZombie>();
  // The damage handler gets this same source for the death sound, while footsteps have their own.
  ash::AudioSource& mouth = Source(root, "Voice", 30);
  ash::AudioSource& steps = Source(root, "Steps", 20);
  steps.volume = 0.6f;
  voice->zombiesound = mouth.self<ash::AudioSource>();
  voice->zombieSoundFx = steps.self<ash::AudioSource>();
  voice->zombieGrowlSound = ash::content::Clip(k.growl);
  voice->zombiehitReactionSound = ash::content::Clip("zombie_scream");
  voice->growlAtAttack = ash::content::Clip("zombie_attack_growl");
  voice->attackAudio = ash::content::Clip("blow");
  voice->zombieWalkSound = ash::content::Clip("footstep");
  voice->zombieJumpSound = ash::content::Clip("jump");
  voice->zombieCrawlSound = ash::content::Clip("crawl");

  GameObject* canvas = nullptr;
  // At size 1 the head's box ends at 1.77 (centre 1.62 plus half of 0.3), so 2.05 puts the bar
  // clear above it. The factor keeps that gap in proportion for larger kinds.
  ash::Image& bar = HealthBar(root, 2.05f * k.size, 0.8f, Color{0.85f, 0.1f, 0.1f, 1}, &canvas);

  auto* h = root.AddComponent<DamageHandler_Zombie>();
  SetHealth(*h, k);
  h->deathSound = ash::content::Clip("zombie_die");
  h->audioSource = mouth.self<ash::AudioSource>();
  h->deathTemplates = {CorpseTemplate(kind, d)};
  h->zombieAnimator = anim->self<ash::Animator>();
  h->animatorZombie = std::move(controllers);
  h->healthbar = bar.self<ash::Image>();
  h->healthCanvas = canvas->self();
  h->fireOnZombie = fire.self();
}

BossSound& BossVoice(GameObject& root) {
  auto* s = root.AddComponent<BossSound>();
  ash::AudioSource& body = Source(root, "Steps", 45);
  // The boss builders find this source again by the name "Voice" to give it to the damage handler,
  // so the name must stay and BossVoice must run before that lookup.
  ash::AudioSource& mouth = Source(root, "Voice", 60);
  s->bossAudio = body.self<ash::AudioSource>();
  s->bossAudioFromMouth = mouth.self<ash::AudioSource>();
  s->hitReactionclip = ash::content::Clip("boss_hit");
  s->attackclipAudio = ash::content::Clip("blow");
  s->walkClipAudio = ash::content::Clip("footstep");
  s->dieClip = ash::content::Clip("boss_die");
  s->growlClip = ash::content::Clip("boss_growl");
  s->roarClip = ash::content::Clip("boss_roar");
  return *s;
}

// The boss's health bar shows once the boss is on screen.
ash::Image& BossHealthBar(GameObject& root, const Kind& k, const Color& color) {
  GameObject* canvas = nullptr;
  ash::Image& bar = HealthBar(root, 2.1f * k.size, 1.6f, color, &canvas);
  canvas->SetActive(false);
  // The component sits on the root, not on the canvas it is to reveal, because the canvas has just
  // been made inactive.
  auto* reveal = root.AddComponent<UIOfZombie>();
  // The torso's renderer stands for the whole boss. The result of Find is dereferenced at once, so
  // Humanoid or Quadruped must have created "Body/Torso" before this runs.
  reveal->renderer = zombie_looks::FirstRenderer(root.transform().Find("Body/Torso")->gameObject());
  reveal->uiofZombieboss = {canvas->self()};
  return bar;
}

void BuildBoss2(GameObject& root) {
  const Kind k = KindOf(MC::Boss_Zombie2);
  const Dress d = DressFor(root.world(), MC::Boss_Zombie2);
  root.layer = kHitLayer;
  root.AddComponent<ash::fps::SurfaceIdentifier>()->surface = "Flesh";
  ash::NavMeshAgent& agent = Agent(root, k);
  // The returned Parts are dropped because none of this boss's components holds a limb. The two
  // arm tags differ, which tells a left arm from a right one.
  Humanoid(root, MC::Boss_Zombie2, k, d, true, "BossLeft", "BossRight");
  auto* anim = root.AddComponent<ash::Animator>();
  anim->SetController(zombie_controllers::BossZombie2());
  BossVoice(root);

  auto* move = root.AddComponent<ZombieBossMovement>();
  move->agent = agent.self<ash::NavMeshAgent>();
  move->bossAnimator = anim->self<ash::Animator>();
  move->zombieType = MC::Boss_Zombie2;
  move->SetEnabled(false);

  ash::Image& bar = BossHealthBar(root, k, Color{0.9f, 0.15f, 0.1f, 1});
  auto* h = root.AddComponent<DamageHandler_BossZombie>();
  SetHealth(*h, k);
  h->minimumHealthDown = 2;
  h->deathSound = ash::content::Clip("boss_die");
  h->audioSource = root.transform().Find("Voice")->gameObject().GetComponent<ash::AudioSource>()->self<ash::AudioSource>();
  h->deathTemplates = {CorpseTemplate(MC::Boss_Zombie2, d)};
  h->zombieBossAnimator = anim->self<ash::Animator>();
  h->healthImage = bar.self<ash::Image>();
}

void BuildBoss3(GameObject& root) {
  const Kind k = KindOf(MC::BossZommbie3);
  const Dress d = DressFor(root.world(), MC::BossZommbie3);
  root.layer = kHitLayer;
  root.AddComponent<ash::fps::SurfaceIdentifier>()->surface = "Flesh";
  ash::NavMeshAgent& agent = Agent(root, k);
  Parts p = Humanoid(root, MC::BossZommbie3, k, d, true, "BossLeft", "BossRight");
  // Glowing veins on the chest: their own material carries the emission the throws pulse.
  GameObject& veins = Child(*p.torso, "Veins");
  // Created for each boss and not taken from the shared ZombieBody, so a change to one boss's
  // emission does not show on another.
  auto veinsLook = std::make_shared<ash::Material>();
  veinsLook->name = "Veins";
  veinsLook->color = Color{0.9f, 0.4f, 0.1f, 1};
  veinsLook->emissionColor = Color{1, 0.45f, 0.1f, 1};
  zombie_looks::AddMesh(veins, ZombieBodyOf(MC::BossZommbie3, d.outfit).veins, veinsLook, 0.0f).castShadows = false;
  // The point the fireball starts from, hung on the arm's pivot so that it follows the arm. Body's
  // scale applies: at size 2, 0.7 below the shoulder becomes 1.4 m.
  GameObject& hand = Child(*p.rightHand, "SpawnFire", Vec3(0, -0.7f, 0.15f));

  auto* anim = root.AddComponent<ash::Animator>();
  anim->SetController(zombie_controllers::BossZombie3());
  BossVoice(root);

  auto* move = root.AddComponent<Boss2ZombieMOvement>();
  move->agent = agent.self<ash::NavMeshAgent>();
  move->bossAnimator = anim->self<ash::Animator>();
  move->zombieType = MC::BossZommbie3;
  move->mesh = veins.self();
  move->spawnFire = hand.self();
  // A fireball registered under this name wins over the built-in one. The lookup happens once per
  // build, so a later registration does not reach bosses that already exist.
  const ash::Template* registered = root.world().templates.Find(kBossFireBallTemplate);
  move->ProjectileFire = registered ? *registered : BossFireBallTemplate();
  move->SetEnabled(false);

  ash::Image& bar = BossHealthBar(root, k, Color{0.6f, 0.2f, 0.9f, 1});
  auto* h = root.AddComponent<DamageHandlerZombieBos2>();
  SetHealth(*h, k);
  h->deathSound = ash::content::Clip("boss_die");
  h->audioSource = root.transform().Find("Voice")->gameObject().GetComponent<ash::AudioSource>()->self<ash::AudioSource>();
  h->deathTemplates = {CorpseTemplate(MC::BossZommbie3, d)};
  h->bposs2Animator = anim->self<ash::Animator>();
  h->healthImage = bar.self<ash::Image>();
}

// Serves the ordinary dog and the boss dogs alike; IsBossKind decides on the death sound and on
// whether there is a health bar. Size, health and speed differ only through KindOf.
void BuildDog(GameObject& root, int kind) {
  const Kind k = KindOf(kind);
  const Dress d = DressFor(root.world(), kind);
  root.layer = kHitLayer;
  root.AddComponent<ash::fps::SurfaceIdentifier>()->surface = "Flesh";
  ash::NavMeshAgent& agent = Agent(root, k);
  Quadruped(root, kind, k, d, true);
  auto* anim = root.AddComponent<ash::Animator>();
  anim->SetController(zombie_controllers::Dog());

  // A dog has one source and one clip set here, and no "Steps" child; the component's other clips
  // keep their defaults.
  auto* voice = root.AddComponent<ZombieNormalSoundZombie>();
  ash::AudioSource& mouth = Source(root, "Voice", 35);
  voice->zombiesound = mouth.self<ash::AudioSource>();
  voice->growlAtAttack = ash::content::Clip("dog_bark");

  auto* move = root.AddComponent<PathFindDog>();
  move->agent = agent.self<ash::NavMeshAgent>();
  move->zombieType = MC::ZombieType(kind);
  move->SetEnabled(false);

  auto* h = root.AddComponent<DogDmageHandler>();
  SetHealth(*h, k);
  h->deathSound = ash::content::Clip(PathFindDog::IsBossKind(kind) ? "boss_die" : "zombie_die");
  h->audioSource = mouth.self<ash::AudioSource>();
  h->deathTemplates = {CorpseTemplate(kind, d)};
  h->dogAnimator = anim->self<ash::Animator>();
  // Runs after Quadruped because the bar looks up the torso. For other dogs healthImage is left as
  // the handler made it.
  if (PathFindDog::IsBossKind(kind)) h->healthImage = BossHealthBar(root, KindOf(kind), Color{0.95f, 0.5f, 0.1f, 1}).self<ash::Image>();
}

// A corpse lies where the zombie fell for a while; its zombiepathfind only holds the limbs
// (disabled, so nothing re-attaches them).
void BuildCorpse(GameObject& root, int kind, const Dress& d) {
  const Kind k = KindOf(kind);
  // Has to pick the same kinds that ZombieTemplate sends to BuildDog, or a corpse would get a
  // different body from the zombie that died.
  const bool dog = kind == MC::DogZombie || PathFindDog::IsBossKind(kind);
  // Not hittable, so the corpse gets no colliders or part tags, and the hand tags passed here go
  // unused.
  Parts p = dog ? Quadruped(root, kind, k, d, false) : Humanoid(root, kind, k, d, false, "ZombieHand", "ZombieHand");
  // Lifts the pivot so that the lying body does not sink halfway into the ground. The lift follows
  // the size: a humanoid of size 2 is raised 0.3 m.
  p.body->transform().SetLocalPosition(Vec3(0, dog ? 0.1f * k.size : 0.15f * k.size, 0));
  // Replaces the rotation Humanoid may have set, so it must come after it; a hunched kind loses
  // its 12 degree lean and lies flat.
  p.body->transform().SetLocalEulerAngles(dog ? Vec3(0, 0, 90) : Vec3(-90, 0, 0));
  auto* limbs = root.AddComponent<zombiepathfind>();
  limbs->zombieType = MC::ZombieType(kind);
  limbs->rightHAnd = RefOf(p.rightHand);
  limbs->leftHand = RefOf(p.leftHand);
  limbs->leftLeg = RefOf(p.leftLeg);
  limbs->rightleg = RefOf(p.rightLeg);
  limbs->SetEnabled(false);
  // The countdown starts in the builder, so a corpse from either template removes itself without
  // help from the spawner.
  root.world().Destroy(root, 20.0f);  // seconds of game time
}

}  // namespace

std::string ZombieTemplateName(int kind) { return "Zombie_" + KindName(kind); }
std::string ZombieCorpseTemplateName(int kind) { return "ZombieCorpse_" + KindName(kind); }

// Nothing is built here: the closure runs per object, so each zombie reads the numbers and draws
// its outfit anew. A new type needs a case here as well as in KindOf, as an unlisted one yields an
// empty template.
ash::Template ZombieTemplate(int kind) {
  switch (kind) {
    case MC::Boss_Zombie2: return {ZombieTemplateName(kind), [](GameObject& r) { BuildBoss2(r); }};
    case MC::BossZommbie3: return {ZombieTemplateName(kind), [](GameObject& r) { BuildBoss3(r); }};
    case MC::DogZombie:
    case MC::BossZombieBoss5:
    case MC::BossZombie1: return {ZombieTemplateName(kind), [kind](GameObject& r) { BuildDog(r, kind); }};
    case MC::MaleZombie:
    case MC::LadyZombie:
    case MC::SkeletonZombie:
    case MC::LadyZombie1:
    case MC::DoctorZombie: return {ZombieTemplateName(kind), [kind](GameObject& r) { BuildOrdinary(r, kind); }};
    default: return {};
  }
}

ash::Template ZombieCorpseTemplate(int kind) {
  if (kind < 0 || kind >= MC::kZombieTypeCount) return {};
  // The dress is drawn when the closure runs, so a corpse from this template wears a random
  // outfit. The one a killed zombie leaves comes from CorpseTemplate and keeps its clothes.
  return {ZombieCorpseTemplateName(kind), [kind](GameObject& r) { BuildCorpse(r, kind, DressFor(r.world(), kind)); }};
}

ash::Template BossFireBallTemplate() {
  // Only the look and the component are set; speed and target are not chosen here.
  return {kBossFireBallTemplate, [](GameObject& root) {
            zombie_looks::AddShape(root, Shape::Sphere, Vec3(0.45f), Color{1, 0.45f, 0.05f, 1}, Color{1, 0.55f, 0.1f, 1});
            root.AddComponent<Projectile>();
          }};
}

std::vector<ash::Template> ZombieModels() {
  std::vector<ash::Template> out;
  // The position in the list is the kind, so the loop must not skip or reorder entries.
  for (int kind = 0; kind < MC::kZombieTypeCount; ++kind) out.push_back(ZombieTemplate(kind));
  return out;
}

void RegisterZombieTemplates(ash::World& world) {
  for (int kind = 0; kind < MC::kZombieTypeCount; ++kind) {
    world.templates.Register(ZombieTemplate(kind));
    world.templates.Register(ZombieCorpseTemplate(kind));
  }
  // Leaves a fireball from elsewhere in place, and BuildBoss3 then finds that one under the same
  // name. Zombies and corpses are registered without such a check.
  if (!world.templates.Find(kBossFireBallTemplate)) world.templates.Register(BossFireBallTemplate());
}
