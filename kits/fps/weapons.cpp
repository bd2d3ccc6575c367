/*
 * Turns the player's attack, reload and weapon-switch activities into shots, reloads, throws and
 * swaps. An enabled weapon registers its handlers with the event handler above it and withdraws
 * them when disabled, so a switch comes down to activating one object and deactivating the rest.
 * For guns, the start of an attack and, in full automatic, the frame update lead to TryShoot,
 * which checks cadence and magazine before Fire spawns projectiles and takes the ammunition last.
 * Reloading is a coroutine whose flag is shared by shooting, stopping and disabling.
 */
#include "kits/fps/weapons.h"

#include <algorithm>

#include "engine/core/log.h"
#include "kits/fps/projectiles.h"

namespace ash::fps {

namespace {
// Tries the given point, then the kit's camera, then the component's own object, so there is a
// transform to aim from even when both references are empty.
Transform& AimTransform(const Component& c, const Ref<GameObject>& preferred) {
  if (GameObject* g = preferred.get()) return g->transform();
  if (PlayerCamera* cam = Kit::Of(c.world()).camera.get()) return cam->transform();
  return c.transform();
}
Ref<GameObject> PlayerRoot(const PlayerEventHandler* p) { return p ? p->gameObject().self() : Ref<GameObject>{}; }
}  // namespace

// --- Weapon ---

void Weapon::OnEnable() {
  PlayerEventHandler* p = gameObject().GetComponentInParent<PlayerEventHandler>();
  if (!p) return;
  // Kept so that disabling unhooks from the same handler that was hooked, without searching the
  // parents again.
  player_ = p->self<PlayerEventHandler>();
  Hook(*p);
}

void Weapon::OnDisable() {
  if (PlayerEventHandler* p = player_.get()) Unhook(*p);
}

Inventory* Weapon::inventory() const {
  if (PlayerEventHandler* p = player_.get())
    if (Inventory* i = p->gameObject().GetComponent<Inventory>()) return i;
  return gameObject().GetComponentInParent<Inventory>();
}

// --- WeaponHandler ---

void WeaponHandler::Awake() {
  if (PlayerEventHandler* p = gameObject().GetComponent<PlayerEventHandler>())
    p->setWeapon.AddTryer(this, [this](int n) { return Equip(n); });
  else
    log::warn("weapon handler on '{}' has no player event handler beside it; weapons switch only by Equip",
              gameObject().name);
}

void WeaponHandler::OnDestroy() {
  // The tryer registered in Awake captures this component by raw pointer, so it has to go before
  // the component does.
  if (PlayerEventHandler* p = gameObject().GetComponent<PlayerEventHandler>()) p->setWeapon.RemoveOwner(this);
}

void WeaponHandler::Start() {
  if (startWeapon > 0) Equip(startWeapon);
  DeactivateOthers();
}

void WeaponHandler::LateUpdate() {
  // Weapons may be added after the player started (they arrive active): keep one equipped.
  if (!current_ && startWeapon > 0) Equip(startWeapon);
  DeactivateOthers();
}

Transform* WeaponHandler::Root() const {
  if (GameObject* g = weaponRoot.get()) return &g->transform();
  return transform().GetChild(0);
}

std::vector<GameObject*> WeaponHandler::Weapons() const {
  std::vector<GameObject*> out;
  Transform* root = Root();
  if (!root) return out;
  for (Transform* c : root->children()) {
    GameObject& g = c->gameObject();
    if (g.destroyed()) continue;
    // Unequipped weapons are inactive and still have to be listed, or the numbers would shift with
    // every switch.
    if (g.GetComponent<Weapon>() || g.GetComponentInChildren<Weapon>(true)) out.push_back(&g);
  }
  // Names compare as text, so "10 Rifle" comes before "2 Pistol". Equal names keep their child
  // order, which keeps their numbers steady between calls.
  std::stable_sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->name < b->name; });
  return out;
}

int WeaponHandler::currentWeapon() const {
  const GameObject* cur = current_.get();
  if (!cur) return 0;
  const auto list = Weapons();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == cur) return int(i) + 1;
  return 0;
}

Weapon* WeaponHandler::current() const {
  GameObject* cur = current_.get();
  if (!cur) return nullptr;
  if (Weapon* w = cur->GetComponent<Weapon>()) return w;
  return cur->GetComponentInChildren<Weapon>(true);
}

WeaponShooter* WeaponHandler::currentShooter() const { return dynamic_cast<WeaponShooter*>(current()); }

// While nothing is equipped, current_ is empty and this deactivates every weapon under the root.
void WeaponHandler::DeactivateOthers() {
  for (GameObject* g : Weapons())
    if (g != current_.get() && g->activeSelf()) g->SetActive(false);
}

bool WeaponHandler::Equip(int number) {
  const auto list = Weapons();
  if (number < 1 || number > int(list.size())) return false;
  GameObject* target = list[size_t(number - 1)];
  // Equipping the current weapon again must not interrupt its attack or reload. If something else
  // deactivated its object, the full switch below runs and activates it again.
  if (current_.get() == target && target->activeSelf()) return true;
  if (PlayerEventHandler* p = gameObject().GetComponent<PlayerEventHandler>()) {
    // These stops come while the old weapon is still hooked, so its own stop handlers run and
    // cancel a reload in progress.
    p->attack.ForceStop();
    p->reload.ForceStop();
    p->zoom.ForceStop();
  }
  // Set before DeactivateOthers, which spares only current_. The old weapon is then unhooked
  // before the new one hooks itself, so the two don't both answer the same attack.
  current_ = target->self();
  DeactivateOthers();
  target->SetActive(true);
  return true;
}

// --- WeaponShooter ---

void WeaponShooter::Awake() {
  if (!firePositionFunction) firePositionFunction = [this] { return DefaultFirePosition(); };
  if (!fireRotationFunction) fireRotationFunction = [this] { return DefaultFireRotation(); };
  if (!audioSource)
    if (AudioSource* a = gameObject().GetComponentInParent<AudioSource>()) audioSource = a->self<AudioSource>();
}

void WeaponShooter::Hook(PlayerEventHandler& p) {
  p.attack.AddStartCondition(this, [] { return true; });
  // The result is dropped, so a refused shot does not end the attack; in full automatic, Update
  // tries again while it stays active.
  p.attack.onStart.Add(this, [this] { TryShoot(); });
  p.attack.onStop.Add(this, [this] { OnStop_Attack(); });
  p.attackOnce.AddTryer(this, [this] { return TryShoot(); });
  p.reload.AddStartCondition(this, [this] { return CanReload(); });
  p.reload.onStart.Add(this, [this] {
    reloading_ = true;
    if (AudioSource* a = audioSource.get(); a && reloadSound) a->PlayOneShot(reloadSound);
    StartCoroutine(ReloadRoutine(), "Reload");
  });
  // An outside stop finds the flag still set and cancels the routine, so no ammunition is moved.
  // ReloadRoutine clears the flag before it stops the activity, so it is not cancelled from
  // within.
  p.reload.onStop.Add(this, [this] {
    if (!reloading_) return;  // ended by its own routine
    reloading_ = false;
    StopCoroutine("Reload");
  });
}

void WeaponShooter::OnDisable() {
  // Its hiding routine stops with the object; a flash must not wait for the next draw.
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
  // The routine that would end the player's reload stops with this object, so the activity is
  // ended here, before the base class unhooks.
  if (reloading_) {
    reloading_ = false;
    if (PlayerEventHandler* p = player()) p->reload.ForceStop();
  }
  Weapon::OnDisable();
}

void WeaponShooter::Update() {
  PlayerEventHandler* p = player();
  // A fire rate of zero gives an interval of 0, with which all four tries below could succeed
  // every frame; holding the attack then adds nothing to the shot made at its start.
  if (!p || mode != Mode::FullAuto || !p->attack.Active() || interval() <= 0) return;
  // A few shots per frame at most, so a long frame keeps the cadence without a burst.
  for (int i = 0; i < 4 && isActiveAndEnabled() && p->attack.Active(); ++i)
    if (!TryShoot()) break;
}

Item* WeaponShooter::magazine() const {
  if (!itemType || !itemType->isUnitBank()) return nullptr;
  Inventory* inv = inventory();
  return inv ? inv->FindItem(*itemType) : nullptr;
}

int WeaponShooter::ammoInMagazine() const {
  const Item* m = magazine();
  return m ? m->bankCount : 0;
}

// Needs room in the magazine and at least one spare unit: with a capacity of 12, a count of 11
// passes and 12 does not.
bool WeaponShooter::CanReload() const {
  if (reloading_) return false;
  const Item* m = magazine();
  const Inventory* inv = inventory();
  return m && inv && m->bankCount < m->type->bankCapacity && inv->GetUnitCount(*m->type->unitType) > 0;
}

bool WeaponShooter::TryShoot() {
  if (reloading_ || !isActiveAndEnabled()) return false;
  const float now = time().time;
  if (now + 1e-5f < nextShotTime_) return false;
  // Held fire keeps its cadence across frames; after a pause the next shot counts from now.
  const float base = nextShotTime_ >= now - time().deltaTime - 1e-5f ? nextShotTime_ : now;
  // At 8 shots per second, with the next shot due at 10.000 and a 0.016 s frame at 10.010, the
  // base stays 10.000 and the following shot is due at 10.125, not 10.135. Advancing before the
  // magazine check also holds dry fire to this rate.
  nextShotTime_ = base + interval();
  Item* mag = magazine();
  // A partly filled magazine counts as dry when it can't pay for a whole shot: 2 units left with 3
  // per shot.
  if (!mag || mag->bankCount < ammoPerShot) {
    if (!mag && (!itemType || !itemType->isUnitBank()))
      log::warn("shooter '{}' has no unit-bank item type; it cannot fire", gameObject().name);
    DryFire();
    if (autoReload)
      if (PlayerEventHandler* p = player()) p->reload.TryStart();
    return false;
  }
  Fire();
  return true;
}

Transform& WeaponShooter::SpawnTransform() const { return AimTransform(*this, projectileSpawnPoint); }
Vec3 WeaponShooter::DefaultFirePosition() const { return SpawnTransform().position(); }
Quat WeaponShooter::DefaultFireRotation() const { return SpawnTransform().rotation(); }

void WeaponShooter::SpawnProjectile() {
  if (!projectileTemplate) return;
  const Vec3 pos = firePositionFunction ? firePositionFunction() : DefaultFirePosition();
  firePosition_ = pos;
  Quat rot = fireRotationFunction ? fireRotationFunction() : DefaultFireRotation();
  // Aiming down the sights (zoom) steadies the shot.
  const PlayerEventHandler* events = player();
  // A spread of 2 with a factor of 0.25 leaves 0.5, so each axis is drawn from -0.5 to 0.5 degrees
  // while zoomed.
  const float s = events && events->zoom.Active() ? spread * zoomSpreadFactor : spread;
  if (s > 0) {
    // Two draws in a fixed order: as arguments of one call their order would be the compiler's.
    const float yawJitter = random().Range(-s, s);
    const float pitchJitter = random().Range(-s, s);
    rot = rot * QuatFromEuler(Vec3(pitchJitter, yawJitter, 0));
  }
  GameObject* o = world().Instantiate(projectileTemplate, pos, rot);
  if (!o) return;
  for (HitscanBullet* b : o->GetComponentsInChildren<HitscanBullet>(true)) b->originator = PlayerRoot(player());
}

void WeaponShooter::Fire() {
  // A receiver of "FireMessage" may destroy this weapon. The weak token lets the code after the
  // message find that out without touching a member.
  const std::weak_ptr<LifeToken> token = lifeToken();
  ++shotsFired_;
  for (int i = 0; i < std::max(1, projectilesPerShot); ++i) SpawnProjectile();
  if (GameObject* flash = muzzleFlash.get()) {
    flash->SetActive(true);
    // The earlier timer would hide the new flash too soon: with 0.05 s flashes and shots 0.04 s
    // apart, after only 0.01 s.
    StopCoroutine("MuzzleFlash");
    StartCoroutine(FlashRoutine(), "MuzzleFlash");
  }
  if (AudioSource* a = audioSource.get(); a && fireSound) a->PlayOneShot(fireSound);
  if (PlayerEventHandler* p = player())
    if (PlayerLook* look = p->gameObject().GetComponent<PlayerLook>())
      look->AddRecoil(Vec2(recoil.x, recoil.y > 0 ? random().Range(-recoil.y, recoil.y) : 0.0f));
  gameObject().SendMessage("FireMessage");
  auto t = token.lock();
  if (!t || !t->alive) return;
  // Last: emptying the magazine may report it and switch this weapon away.
  if (Item* mag = magazine())
    if (Inventory* inv = inventory()) inv->DeductFromBank(*mag, ammoPerShot);
}

void WeaponShooter::OnStop_Attack() {}

void WeaponShooter::DryFire() {
  if (AudioSource* a = audioSource.get(); a && dryFireSound) a->PlayOneShot(dryFireSound);
}

Routine WeaponShooter::FlashRoutine() {
  co_await Wait{muzzleFlashTime};
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
}

Routine WeaponShooter::ReloadRoutine() {
  co_await Wait{reloadDuration};
  reloading_ = false;
  // Looked up after the wait, because the inventory may have changed in the meantime.
  if (Item* m = magazine())
    if (Inventory* inv = inventory()) inv->RefillBank(*m);
  if (PlayerEventHandler* p = player()) p->reload.ForceStop();
}

// --- GrenadeThrower ---

void GrenadeThrower::Hook(PlayerEventHandler& p) {
  // Nothing repeats the throw each frame, so holding the attack throws at most one grenade per
  // start.
  p.attack.AddStartCondition(this, [] { return true; });
  p.attack.onStart.Add(this, [this] { TryThrow(); });
  p.attackOnce.AddTryer(this, [this] { return TryThrow(); });
}

bool GrenadeThrower::TryThrow() {
  if (!isActiveAndEnabled() || !grenadeUnit || !grenadeTemplate) return false;
  const float now = time().time;
  if (now < nextThrowTime_) return false;
  Inventory* inv = inventory();
  // Taking the unit is the last check, so a throw refused for any other reason costs nothing.
  if (!inv || inv->RemoveUnits(*grenadeUnit, 1) != 1) return false;
  nextThrowTime_ = now + throwInterval;
  ++throwsMade_;
  Transform& from = AimTransform(*this, throwPoint);
  GameObject* o = world().Instantiate(grenadeTemplate, from.position(), from.rotation());
  if (!o) return true;
  if (Grenade* g = o->GetComponent<Grenade>()) {
    // The lift is added along the world's up axis whatever the aim: a level throw leaves at 14
    // forward and 3 up, one aimed straight up at 17.
    g->velocity = from.forward() * throwSpeed + Vec3(0, throwUp, 0);
    g->originator = PlayerRoot(player());
  }
  return true;
}

}  // namespace ash::fps
