// The mission scene's HUD as built (no window): where its texts land at several screen shapes
// and on the result screens, what it shows of the ammunition, the slots, hits, damage and the
// boss, and where it lets the zombies' floating bars be drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/render.h"
#include "engine/ui/font.h"
#include "engine/ui/interface.h"
#include "engine/ui/layout_check.h"
#include "game/levelplay/Gameplay.h"
#include "game/levelplay/LevelHud.h"
#include "game/scenes/Scenes.h"
#include "kits/fps/damage.h"
#include "kits/fps/player.h"
#include "kits/fps/weapons.h"
#include "tests/game/sim_world.h"

using namespace ash;
using MC = MissionController;

namespace {

// The busiest level the catalogue has: seven kinds with a boss, one kind listed twice (the
// "to kill" count is the kind's total), two-digit counts.
std::vector<MC::ZombieInfo> BusyLevel() {
  // Tests below depend on these sums: MaleZombie is 12 + 3 = 15, and the whole level is 12 + 10 +
  // 11 + 10 + 10 + 10 + 3 + 1 = 67.
  return {{MC::MaleZombie, 12, 100}, {MC::SkeletonZombie, 10, 100}, {MC::DoctorZombie, 11, 100},
          {MC::LadyZombie1, 10, 100}, {MC::DogZombie, 10, 100},     {MC::LadyZombie, 10, 100},
          {MC::MaleZombie, 3, 100},   {MC::BossZommbie3, 1, 100}};
}

// Builds the real mission scene around BusyLevel and keeps plain pointers to its manager and HUD.
// The screen size and the objective are set before BuildLevelScene, because the scene is laid out
// and filled from them. `hud` stays null if the scene came up without a manager, so tests assert
// it before use.
struct HudLevel : test::SimWorld {
  MC* mc = nullptr;
  Gameplay* gp = nullptr;
  LevelHud* hud = nullptr;

  explicit HudLevel(glm::vec2 screen = {1280, 720}) {
    // A static shared by all worlds in the process, which is why the destructor puts the usual
    // size back for the tests that follow.
    Canvas::screenSize = screen;
    mc = w().CreateObject("MissionController").AddComponent<MC>();
    MC::LevelObjective level;
    level.missionNo = 4;
    level.levelNo = 10;
    level.zombieinfo = BusyLevel();
    level.earnedGold = 6510;
    level.earnedCash = 435;
    mc->currentmissionObjective = level;
    BuildLevelScene(w(), 1);
    w().Frame();  // the level set-up shows the HUD
    w().Frame();  // the HUD's first update
    gp = Gameplay::instance.get();
    hud = gp ? gp->levelHud.get() : nullptr;
  }
  ~HudLevel() { Canvas::screenSize = {1280, 720}; }

  // A stand-in zombie with health and a floating bar `barHeight` metres above its origin.
  GameObject& Enemy(Vec3 at, float barHeight = 2.05f) {
    GameObject& z = w().CreateObject("Enemy");
    z.transform().SetPosition(at);
    auto* h = z.AddComponent<fps::DamageHandler>();
    // The damage figures in the tests assume 100: 10 is a plain hit, 25 leaves three quarters, 150
    // kills.
    h->maxHealth = h->health = 100;
    GameObject& bar = w().CreateObject("HealthBar", &z.transform());
    auto* b = bar.AddComponent<Billboard>();
    b->size = Vec2(0.8f, 0.1f);
    b->offset = Vec3(0, barHeight, 0);
    return z;
  }
  // Looks up the current weapon at the time of the call, so it must be called again after a slot
  // change; a pointer taken earlier still means the old weapon.
  fps::WeaponShooter* Shooter() { return gp->m_weaponhandler->currentShooter(); }
  Text* Named(const std::string& path) {
    GameObject* o = gp->rootui->transform().Find(path) ? &gp->rootui->transform().Find(path)->gameObject() : nullptr;
    return o ? o->GetComponent<Text>() : nullptr;
  }
};

// Returns one line per offending text instead of a bool, so comparing with "" prints the culprits
// when a check fails.
std::string Overflows(World& w) {
  std::string out;
  for (const ui_check::DrawnText& t : ui_check::DrawnTexts(w))
    if (t.overflows) out += ui_check::Describe(t) + " out of " + std::to_string(int(t.box.width)) + " wide box\n";
  return out;
}

// Visible graphics (not the transparent look pad) over the first-person weapon's screen area.
std::string InWeaponArea(World& w) {
  std::vector<InterfaceItem> items;
  InterfaceSystem::Of(w).Collect(items);
  // kWeaponArea is given in fractions of the screen, so it is scaled to pixels to be compared with
  // the items' rectangles.
  const Rect a{LevelHud::kWeaponArea.x * Canvas::screenSize.x, LevelHud::kWeaponArea.y * Canvas::screenSize.y,
               LevelHud::kWeaponArea.width * Canvas::screenSize.x, LevelHud::kWeaponArea.height * Canvas::screenSize.y};
  std::string out;
  for (const InterfaceItem& item : items) {
    // The visible opacity is the product of the three alphas, so any one of them near zero is
    // enough to hide the item.
    if (item.graphic->color.a * item.alpha * item.tint.a <= 0.01f) continue;
    const Rect& r = item.rect;
    // Overlap is the nearer right edge minus the farther left edge: 100..300 against 250..400
    // gives 300 - 250 = 50, and a negative result means they are apart. Both directions must
    // exceed one pixel, so items that merely touch the area do not count.
    const float w = std::min(r.x + r.width, a.x + a.width) - std::max(r.x, a.x);
    const float h = std::min(r.y + r.height, a.y + a.height) - std::max(r.y, a.y);
    if (w > 1 && h > 1) out += item.graphic->gameObject().name + "\n";
  }
  return out;
}

TEST(LevelHudLayout, NoTextCollidesOrOverflowsInPlayOrOnTheResultScreens) {
  // Text widths can only be measured with real fonts, so without them the layout checks would mean
  // nothing.
  if (!FontLibrary::Instance().LoadDefaults()) GTEST_SKIP() << "no DejaVu fonts on this machine";
  // Three shapes: 16:9, the wider 20:9 and the narrower 4:3.
  for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1600, 720), glm::vec2(1024, 768)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    HudLevel level(screen);
    ASSERT_TRUE(level.hud);
    // The boss is up, every counter has two digits and the announcement is showing.
    GameObject& boss = level.Enemy(Vec3(0, 0, 30));
    level.hud->TrackEnemy(boss, MC::BossZommbie3, true);
    // Only the label text is changed, to get the width of two digits; no zombie is counted as
    // dead.
    for (const auto& dead : level.gp->zombieNOlistDead) dead->text = "12";
    level.w().Frame();
    ASSERT_TRUE(level.hud->announcement->gameObject().activeInHierarchy());
    EXPECT_EQ(level.hud->announcement->text, "BOSS");
    EXPECT_EQ(level.gp->zombieNoList[MC::MaleZombie]->text, "15") << "both MaleZombie entries";
    EXPECT_TRUE(ui_check::TextCollisions(level.w()).empty()) << ui_check::Describe(ui_check::TextCollisions(level.w()));
    EXPECT_EQ(Overflows(level.w()), "");
    EXPECT_EQ(InWeaponArea(level.w()), "") << "the first-person weapon's area stays clear";

    level.gp->PauseButtonClicked();
    // The menu needs a frame to be laid out before its texts are checked. The second press below
    // leaves the pause again, so the result screens are not checked with the menu on top.
    level.w().Frame();
    EXPECT_TRUE(ui_check::TextCollisions(level.w()).empty()) << ui_check::Describe(ui_check::TextCollisions(level.w()));
    level.gp->PauseButtonClicked();

    // The result screen with the largest values the catalogue pays.
    level.gp->wintext->SetActive(true);
    level.gp->goldText->text = "6510";
    level.gp->cashText->text = "435";
    level.w().Frame();
    // Still 0 kills, because the "12" labels were only text; 67 is the sum over all entries of the
    // level.
    EXPECT_EQ(level.hud->winKills->text, "0 / 67");
    EXPECT_TRUE(ui_check::TextCollisions(level.w()).empty()) << ui_check::Describe(ui_check::TextCollisions(level.w()));
    EXPECT_EQ(Overflows(level.w()), "");
    EXPECT_FALSE(level.hud->controls->activeInHierarchy()) << "the play controls leave the result screen alone";

    // The win screen goes first, so that only one result screen is up when the texts are compared.
    level.gp->wintext->SetActive(false);
    level.gp->looseText->SetActive(true);
    level.w().Frame();
    EXPECT_TRUE(ui_check::TextCollisions(level.w()).empty()) << ui_check::Describe(ui_check::TextCollisions(level.w()));
    EXPECT_EQ(Overflows(level.w()), "");
  }
}

TEST(LevelHud, AmmunitionFollowsFiringReloadingAndTheCurrentSlot) {
  HudLevel level;
  ASSERT_TRUE(level.hud);
  fps::WeaponShooter* pistol = level.Shooter();
  ASSERT_TRUE(pistol && pistol->itemType);
  const int cap = pistol->itemType->bankCapacity;
  // A new weapon has a full magazine and four more magazines' worth in reserve.
  const std::string full = LevelHud::AmmoLine(cap, 4 * cap, true);
  EXPECT_EQ(level.hud->ammoText->text, full);
  EXPECT_EQ(level.hud->slots[0].name->text, "DL-44");
  EXPECT_EQ(level.hud->slots[1].name->text, "SRM-7");

  // Only the current slot is highlighted and bright.
  auto highlighted = [&] {
    // One character per slot, "1" only if the highlight is on and the face is white, so "100" also
    // proves that the other two slots are not lit.
    std::string s;
    for (size_t i = 0; i < 3; ++i)
      s += level.gp->weaponSelectedList[i]->gameObject().activeSelf() &&
                   level.hud->slots[i].face->color == Color::white()
               ? "1"
               : "0";
    return s;
  };
  EXPECT_EQ(highlighted(), "100");

  ASSERT_TRUE(pistol->TryShoot());
  level.w().Frame();
  // A shot comes out of the magazine and leaves the reserve at 4 * cap. The main counter and the
  // slot use two forms of the line, chosen by the last argument.
  EXPECT_EQ(level.hud->ammoText->text, LevelHud::AmmoLine(cap - 1, 4 * cap, true));
  EXPECT_EQ(level.hud->slots[0].ammo->text, LevelHud::AmmoLine(cap - 1, 4 * cap, false));

  ASSERT_TRUE(level.gp->player->GetComponent<fps::PlayerEventHandler>()->reload.TryStart());
  // The extra 0.1 s carries the run past the end of the reload. One round was missing, so one
  // leaves the reserve: cap - 1 and 4 * cap become cap and 4 * cap - 1.
  level.Run(pistol->reloadDuration + 0.1);
  EXPECT_EQ(level.hud->ammoText->text, LevelHud::AmmoLine(cap, 4 * cap - 1, true));

  level.gp->SetWeapon(2);
  level.w().Frame();
  EXPECT_EQ(highlighted(), "010");
  fps::WeaponShooter* second = level.Shooter();
  ASSERT_TRUE(second && second != pistol);
  // The second weapon shows its own full load, untouched by the shot and the reload of the first.
  EXPECT_EQ(level.hud->ammoText->text,
            LevelHud::AmmoLine(second->itemType->bankCapacity, 4 * second->itemType->bankCapacity, true));
}

TEST(LevelHud, HitMarkerOnAHitAndADistinctOneOnAKillOrHeadShot) {
  struct Case {
    const char* what;
    float damage;
    bool headShot;
    LevelHud::Marker marker;
  } cases[] = {
      {"hit", 10, false, LevelHud::Marker::Hit},
      {"kill", 150, false, LevelHud::Marker::Kill},
      {"head shot", 10, true, LevelHud::Marker::Kill},
      {"nothing", 0, false, LevelHud::Marker::None},
  };
  for (const Case& c : cases) {
    HudLevel level;
    GameObject& z = level.Enemy(Vec3(0, 0, 12));
    level.hud->TrackEnemy(z, MC::MaleZombie, false);
    // One frame with the enemy tracked and unhurt, so that the damage below arrives as a change
    // after it.
    level.w().Frame();
    if (c.damage > 0) z.GetComponent<fps::DamageHandler>()->Damage(fps::DamageInfo(c.damage));
    // In the head shot case the damage of 10 does not kill and falls in the same frame as this
    // report; the stronger marker must win over the plain hit.
    if (c.headShot) level.gp->AddHeadShot();
    level.w().Frame();
    EXPECT_EQ(level.hud->marker(), c.marker) << c.what;
    EXPECT_EQ(level.hud->hitMarker->gameObject().activeSelf(), c.marker != LevelHud::Marker::None) << c.what;
    if (c.marker == LevelHud::Marker::Hit) {
      // Green is enough to tell the two colours apart: it is full in white and low in red.
      EXPECT_EQ(level.hud->hitMarker->color.g, 1.0f) << "a plain hit is white";
    } else if (c.marker == LevelHud::Marker::Kill) {
      EXPECT_LT(level.hud->hitMarker->color.g, 0.5f) << "a kill is red";
    }
    level.Run(0.5);
    EXPECT_FALSE(level.hud->hitMarker->gameObject().activeSelf()) << c.what << ": gone after a moment";
  }
}

// Frames that are not drawn (a window catching up, or no window) write nothing on the screen, yet
// the hits are still noted: a kill marker ends on time and the next hit shows as a hit.
TEST(LevelHud, FramesThatAreNotDrawnStillNoteTheHits) {
  HudLevel level;
  GameObject& z = level.Enemy(Vec3(0, 0, 12));
  level.hud->TrackEnemy(z, MC::MaleZombie, false);
  level.w().Frame();
  auto* health = z.GetComponent<fps::DamageHandler>();
  health->maxHealth = health->health = 1000;
  const std::string ammo = level.hud->ammoText->text;
  // The simulation goes on, but the HUD must not touch its widgets, so from here marker() and the
  // hitMarker object may disagree.
  level.w().time.drawFrame = false;
  level.gp->AddHeadShot();
  level.w().Frame();
  EXPECT_EQ(level.hud->marker(), LevelHud::Marker::Kill);
  EXPECT_FALSE(level.hud->hitMarker->gameObject().activeSelf()) << "not drawn: not shown";
  // Long enough for the kill marker to run out. If its time only passed in drawn frames, the hit
  // below would still be showing as a kill.
  level.Run(0.5);
  health->Damage(fps::DamageInfo(10));
  level.w().Frame();
  EXPECT_EQ(level.hud->marker(), LevelHud::Marker::Hit) << "the kill marker ended while nothing was drawn";
  EXPECT_EQ(level.hud->ammoText->text, ammo);
  level.w().time.drawFrame = true;
  // The first drawn frame brings the widget up to the state noted meanwhile.
  level.w().Frame();
  EXPECT_TRUE(level.hud->hitMarker->gameObject().activeSelf());
  EXPECT_EQ(level.hud->hitMarker->color.g, 1.0f) << "a plain hit is white";
}

TEST(LevelHud, DamageArcPointsAtTheAttackerAndTheHealthBarFlashes) {
  struct Weights {
    float degrees;
    // Angles run clockwise from straight ahead. The values match the cosine of the angle to each
    // arc, with negatives cut to 0: at 45 degrees top and right both get 0.707, while bottom and
    // left would be -0.707 and stay dark.
    std::array<float, 4> expected;  // top, right, bottom, left
  } table[] = {
      {0, {1, 0, 0, 0}}, {90, {0, 1, 0, 0}}, {180, {0, 0, 1, 0}}, {-90, {0, 0, 0, 1}}, {45, {0.707f, 0.707f, 0, 0}},
  };
  for (const Weights& t : table) {
    const auto w = LevelHud::ArcWeights(t.degrees);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(w[i], t.expected[i], 0.01f) << t.degrees << " degrees, arc " << i;
  }

  HudLevel level;
  GameObject& attacker = level.Enemy(Vec3(3, 0, 0));  // to the player's right
  level.hud->TrackEnemy(attacker, MC::MaleZombie, false);
  level.w().Frame();
  // The hit carries the attacker's transform, which gives the HUD a direction to point at. Five
  // points off 100 leave the 95 checked below.
  fps::Kit::Of(level.w()).DamageLocalPlayer(fps::DamageInfo(5, &attacker.transform(), fps::DamageType::KillZone));
  level.w().Frame();
  std::string lit;
  // Arcs are read in the same order as the weights above, so "0100" is the right one alone.
  for (const auto& arc : level.hud->damageArcs) lit += arc->gameObject().activeSelf() ? "1" : "0";
  EXPECT_EQ(lit, "0100") << "top, right, bottom, left";
  EXPECT_GT(level.hud->healthFlash->color.a, 0.5f);
  EXPECT_EQ(level.hud->healthText->text, "95");
  level.Run(1.5);
  EXPECT_EQ(level.hud->healthFlash->color.a, 0.0f);
  EXPECT_FALSE(level.hud->damageArcs[1]->gameObject().activeSelf());
}

TEST(LevelHud, BossBarFollowsTheBossAndItsKillIsAnnounced) {
  HudLevel level;
  GameObject& boss = level.Enemy(Vec3(0, 0, 30));
  auto* health = boss.GetComponent<fps::DamageHandler>();
  // A boss standing in the scene is not enough; the row appears only after TrackEnemy is called
  // with the boss flag.
  EXPECT_FALSE(level.hud->bossRow->activeSelf());
  level.hud->TrackEnemy(boss, MC::BossZommbie3, true);
  level.w().Frame();
  EXPECT_TRUE(level.hud->bossRow->activeSelf());
  EXPECT_EQ(level.hud->announcement->text, "BOSS");
  health->Damage(fps::DamageInfo(25));
  level.w().Frame();
  EXPECT_FLOAT_EQ(level.hud->bossBar->fillAmount, 0.75f);
  // More than the 75 left, so this kills. The very next frame must both hide the row and replace
  // the announcement.
  health->Damage(fps::DamageInfo(100));
  level.w().Frame();
  EXPECT_FALSE(level.hud->bossRow->activeSelf());
  EXPECT_EQ(level.hud->announcement->text, "BOSS DOWN");
  EXPECT_TRUE(level.hud->announcement->gameObject().activeSelf());
}

TEST(LevelHud, ZombieBarsStayOutOfTheTopBandAndFromUnderTheControls) {
  HudLevel level;
  Camera* cam = Camera::main(level.w());
  ASSERT_TRUE(cam);
  // Camera screen points count y from the bottom and interface rectangles from the top, so H - y
  // converts between the two.
  const float H = Canvas::screenSize.y;
  const Rect band = ScreenRectOf(*level.hud->barKeepOut[0]);
  // Where a bar would land under the first weapon slot, 3 m from the camera.
  const Rect slot = ScreenRectOf(*level.gp->weapon1->rect());
  // Takes the slot's centre, flips its y and projects it 3 m into the scene. A slot at y 600 and
  // 80 high on a 720 screen has its centre at 640, which is 80 from the bottom. The bar's height
  // of 2.05 is then taken off, so that a zombie placed at this point has its bar, not its feet,
  // behind the slot.
  const Vec3 underSlot =
      cam->ScreenToWorldPoint(Vec3(slot.x + slot.width / 2, H - (slot.y + slot.height / 2), 3)) - Vec3(0, 2.05f, 0);
  struct Case {
    const char* what;
    Vec3 at;
    float barHeight;
    enum { Kept, Lowered, Hidden } expect;
  } cases[] = {
      {"close and tall: into the band", Vec3(0, 0, 2), 2.7f, Case::Lowered},
      {"far up the street", Vec3(1, 0, 15), 2.05f, Case::Kept},
      {"under a slot", underSlot, 2.05f, Case::Hidden},
  };
  for (const Case& c : cases) {
    GameObject& z = level.Enemy(c.at, c.barHeight);
    level.hud->TrackEnemy(z, MC::MaleZombie, false);
    Billboard* bar = z.GetComponentInChildren<Billboard>();
    // A frame that is not drawn places nothing; the next drawn one does.
    level.w().time.drawFrame = false;
    level.w().Frame();
    // Until a drawn frame comes, the offset must be exactly what Enemy set; this also shows that
    // the later change is the HUD's doing.
    EXPECT_EQ(bar->offset, Vec3(0, c.barHeight, 0)) << c.what;
    level.w().time.drawFrame = true;
    level.w().Frame();
    // The point is where the bar is actually drawn after the HUD has moved it; z is its distance
    // in front of the camera.
    const Vec3 p = cam->WorldToScreenPoint(bar->transform().position() + bar->offset);
    const float top = H - p.y;  // the bar's centre, top-left origin
    // Focal length in pixels, which turns metres at a given depth into screen width. At 720 high
    // and a 60 degree view it is 720 / (2 * 0.577), about 624, so a 0.8 m bar 2 m away would be
    // about 249 pixels wide, well over the limit checked below unless it is shrunk.
    const float focal = float(cam->pixelHeight()) / (2 * std::tan(glm::radians(cam->fieldOfView) / 2));
    switch (c.expect) {
      case Case::Kept:
        EXPECT_EQ(bar->offset, Vec3(0, c.barHeight, 0)) << c.what;
        EXPECT_EQ(bar->size, Vec2(0.8f, 0.1f)) << c.what;
        break;
      case Case::Lowered:
        // With y counted from the top, a larger value is lower on the screen, so the centre lies
        // beneath the band's lower edge.
        EXPECT_GT(top, band.y + band.height) << c.what;
        EXPECT_LE(bar->size.x * focal / p.z, 111) << c.what << ": a close zombie's bar stays small";
        break;
      // Hiding is done by a zero size, so a test of whether the object is active would not notice
      // it.
      case Case::Hidden: EXPECT_EQ(bar->size, Vec2(0)) << c.what; break;
    }
    // All cases share one level, so the zombie is removed and a frame run before the next one is
    // tracked.
    level.w().Destroy(z);
    level.w().Frame();
  }
}

}  // namespace
