// The on-screen controls of the online characters (the match scene's real character templates on
// the in-memory room server): only the local player's character shows its controls, a remote
// human's are hidden and AI teammates have none; the move stick walks, the look pad turns, FIRE
// held uses the weapon and RELOAD refills it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/input.h"
#include "engine/ui/interface.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "game/online/CharacterFigure.h"
#include "game/online/CharacterInitializer.h"
#include "game/scenes/OnlineScene.h"
#include "tests/game/online/online_rig.h"

using namespace ash;
using test::OnlineRig;

namespace {

// The real player and teammate templates; the rig's plain zombies stay (no navigation here).
void UseRealCharacters(OnlineRig& on, OnlineRig::Client& c);
// Two humans (A with the first character, B the second) and a teammate, with real characters.
void MeetTwoRealHumans(OnlineRig& on, OnlineRig::Client& a, OnlineRig::Client& b) {
  UseRealCharacters(on, a);
  UseRealCharacters(on, b);
  ASSERT_TRUE(on.MeetWithATeammate(a, b));
  on.RunFor(0.2);
}

void UseRealCharacters(OnlineRig& on, OnlineRig::Client& c) {
  on.In(c, [&] {
    World& w = c.w();
    const Template lady = *w.templates.Find("LadyNormalombie"), male = *w.templates.Find("MaleNormalZombie");
    RegisterOnlineTemplates(w);
    w.templates.Register(lady);
    w.templates.Register(male);
  });
}

GameObject* ControlsOf(GameObject& character) {
  auto* check = character.GetComponent<CheckLocalPlayer>();
  return check ? check->canvasForVirtualControl.get() : nullptr;
}

Vec2 CentreOf(GameObject& canvas, const char* name) {
  Transform* t = canvas.transform().FindDeep(name);
  return t ? ScreenCenterOf(*t->gameObject().GetComponent<RectTransform>()) : Vec2(-1);
}

// A finger down at `from`, moved to `to` and held there for `hold` seconds, then lifted.
void Drag(OnlineRig& on, int finger, Vec2 from, Vec2 to, double hold) {
  Input::InjectPointerDown(from, finger);
  on.RunFor(0.05);
  Input::InjectPointerMove(to, finger);
  on.RunFor(hold);
  Input::InjectPointerUp(to, finger);
  on.RunFor(0.1);
}

}  // namespace

TEST(OnlineControls, OnlyTheLocalHumansCharacterShowsControls) {
  OnlineRig on;
  auto& a = on.AddClient(12, 60);
  auto& b = on.AddClient(12, 60, 1);
  MeetTwoRealHumans(on, a, b);
  ASSERT_FALSE(HasFatalFailure());
  for (auto* c : {&a, &b}) {
    SCOPED_TRACE(c == &a ? "A" : "B");
    int shown = 0, hidden = 0;
    for (auto* v : character::NetworkSession::Of(c->w())->Views()) {
      GameObject& o = v->gameObject();
      if (o.GetComponent<DummyFire>()) {
        EXPECT_EQ(ControlsOf(o), nullptr) << "an AI teammate has no controls";
        EXPECT_EQ(o.GetComponent<OnlinePlayerInput>(), nullptr);
        continue;
      }
      GameObject* controls = ControlsOf(o);
      if (!controls) continue;  // a zombie
      (controls->activeSelf() ? shown : hidden) += 1;
      EXPECT_EQ(controls->activeSelf(), v->IsMine());
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
  }
}

TEST(OnlineControls, StickWalksPadTurnsFireShootsAndReloadRefills) {
  OnlineRig on;
  auto& a = on.AddClient(10, 60);
  UseRealCharacters(on, a);
  on.In(a, [&] { InputSystem::Of(a.w()); });  // this process's input goes to this world
  on.Connect(a);
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->charAll.size() == 3; }, 15));
  on.RunFor(0.2);
  GameObject* me = on.MyCharacter(a);
  ASSERT_NE(me, nullptr);
  GameObject* controls = ControlsOf(*me);
  ASSERT_TRUE(controls && controls->activeSelf());
  auto* loco = me->GetComponent<character::CharacterLocomotion>();

  // The stick pushed fully forward for a second: about walkSpeed metres along the view.
  const Vec2 stick = CentreOf(*controls, "MoveStick");
  const Vec3 from = me->transform().position();
  const float yaw = loco->yaw;
  Drag(on, 1, stick, stick + Vec2(0, 200), 1);
  const Vec3 walked = me->transform().position() - from;
  const float rad = glm::radians(yaw);
  EXPECT_GT(walked.x * std::sin(rad) + walked.z * std::cos(rad), 3.0f) << "forward";
  EXPECT_LT(glm::length(loco->moveInput), 1e-4f) << "let go: it stops";

  // A finger dragged 100 px right on the look pad turns the view right.
  const Vec2 pad = CentreOf(*controls, "LookPad") + Vec2(100, 0);
  Drag(on, 2, pad, pad + Vec2(100, 0), 0.05);
  EXPECT_NEAR(loco->yaw - yaw, 100 * me->GetComponent<OnlinePlayerInput>()->turnPerPixel, 1e-3);

  // FIRE held at a zombie: shots leave the magazine; RELOAD refills it after the reload time.
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->inSideGame && !on.All<ZombieHealthNew>(a).empty(); }, 15));
  auto* weapon = me->GetComponent<OnlinePlayerWeapon>();
  auto* use = loco->GetAbility<character::UseAbility>();
  const Vec2 fire = CentreOf(*controls, "Fire");
  Input::InjectPointerDown(fire, 3);
  for (int i = 0; i < 90 && weapon->shots() < 3; ++i) {
    ZombieHealthNew* z = nullptr;
    for (ZombieHealthNew* c : on.All<ZombieHealthNew>(a))
      if (c->IsAlive()) z = c;
    if (z) me->GetComponent<character::LocalLookSource>()->target = z->gameObject().self();
    on.RunFor(1.0 / 60);
  }
  EXPECT_TRUE(use->active()) << "the trigger is held";
  Input::InjectPointerUp(fire, 3);
  on.RunFor(0.1);
  EXPECT_FALSE(use->active());
  ASSERT_GE(weapon->shots(), 3);
  EXPECT_EQ(weapon->ammo(), weapon->magazine - weapon->shots());
  Input::InjectClick(CentreOf(*controls, "Reload"), 4);
  on.RunFor(0.1);
  EXPECT_TRUE(weapon->reloading());
  on.RunFor(weapon->reloadSeconds);
  EXPECT_FALSE(weapon->reloading());
  EXPECT_EQ(weapon->ammo(), weapon->magazine);
  // The keyboard's reload with a full magazine starts nothing.
  Input::InjectAction("Reload", true);
  on.RunFor(0.05);
  Input::InjectAction("Reload", false);
  EXPECT_FALSE(weapon->reloading());
}

TEST(OnlineControls, FiguresShareOneMeshSetPerLookAndTheOwnFigureShowsOnlyInDeath) {
  OnlineRig on;
  auto& a = on.AddClient(12, 60, /*charNo=*/0);
  auto& b = on.AddClient(12, 60, /*charNo=*/1);
  MeetTwoRealHumans(on, a, b);
  ASSERT_FALSE(HasFatalFailure());
  // On A: its own character (look 0), B's (look 1) and the teammate (look 1).
  std::vector<CharacterFigure*> figures = on.All<CharacterFigure>(a);
  ASSERT_EQ(figures.size(), 3u);
  GameObject* mine = on.MyCharacter(a);
  for (CharacterFigure* f : figures) {
    const bool own = &f->gameObject() == mine;
    const int look = own ? 0 : 1;
    SCOPED_TRACE(f->gameObject().name);
    auto* body = f->figure->GetComponent<MeshRenderer>();
    EXPECT_EQ(body->mesh, CharacterFigure::MeshesOf(look).body) << "one body mesh per look, made once";
    EXPECT_EQ(f->leftLeg->GetComponent<MeshRenderer>()->mesh, f->rightLeg->GetComponent<MeshRenderer>()->mesh);
    EXPECT_TRUE(f->figure->GetComponentsInChildren<Collider>().empty()) << "render only";
    EXPECT_EQ(f->visible(), !own) << "the local player looks through its own eyes";
  }
  EXPECT_NE(CharacterFigure::MeshesOf(0).body, CharacterFigure::MeshesOf(1).body) << "two looks";

  // A remote figure walking swings its legs; the local one, dead, shows and lies down.
  GameObject* other = nullptr;
  for (CharacterFigure* f : figures)
    if (&f->gameObject() != mine && !f->gameObject().GetComponent<DummyFire>()) other = &f->gameObject();
  ASSERT_NE(other, nullptr);
  for (int i = 0; i < 30; ++i) {  // 3 m/s, B's own stream carries it to A
    on.In(b, [&] {
      GameObject* me = on.MyCharacter(b);
      me->GetComponent<character::CharacterLocomotion>()->SetPosition(me->transform().position() + Vec3(0, 0, 0.05f));
    });
    on.RunFor(1.0 / 60);
  }
  auto* walker = other->GetComponent<CharacterFigure>();
  EXPECT_GT(walker->speed(), 1.0f) << "B's character walks on A's screen";
  on.In(a, [&] {
    mine->GetComponent<character::CharacterHealth>()->Damage(500, mine->transform().position(), Vec3(0, 0, 1), 0, 1, 0,
                                                             mine, nullptr);
  });
  on.RunFor(1);
  auto* own = mine->GetComponent<CharacterFigure>();
  EXPECT_TRUE(own->visible());
  const float pitch = std::remainder(own->figure->transform().localEulerAngles().x, 360.0f);
  EXPECT_LT(pitch, -60) << "lying down";
}
