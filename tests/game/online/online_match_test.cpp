// The online road on the in-memory room server and virtual clocks: the lobby connects, joins or
// creates a room of three, the countdown runs from "StartTime", empty seats get AI teammates,
// the match starts when the countdown ends, kills are credited per client, and the winner alone
// gets 100 cash once.
#include <gtest/gtest.h>

#include <map>

#include "engine/platform/application.h"
#include "game/online/GetCanvasType.h"
#include "tests/game/online/online_rig.h"

using namespace ash;
using test::OnlineRig;

namespace {

// Rows come out as "label=kills" in the order the list holds them, so comparing the whole vector
// checks names, counts and order at once.
std::vector<std::string> Labels(const MenuManager& m) {
  std::vector<std::string> out;
  for (const auto& [label, kills] : m.playerSortList.items()) out.push_back(label + "=" + std::to_string(kills));
  return out;
}
// The keys differ by kind: a human is filed under its user id, a teammate under its seat name such
// as "Player2". They come out in the roster's own order, which the callers rely on when they look
// at the last entry.
std::vector<std::string> RosterKeys(const MenuManager& m) {
  std::vector<std::string> out;
  for (const auto& [key, obj] : m.charAll.items()) out.push_back(key);
  return out;
}

}  // namespace

// 59.7 is the telling case: the seconds round up to 60 without carrying into the minutes, so the
// text is "00 : 60 " and not "01 : 00 ". The space at the end is part of the expected text. The
// other clock, ClockText, writes the same 150 s as "02:30" without spaces.
TEST(OnlineMatch, CountdownTextRoundsEachPart) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{75.4, "01 : 15 "}, {59.7, "00 : 60 "}, {80, "01 : 20 "}, {150, "02 : 30 "}, {1.2, "00 : 01 "}};
  for (const auto& c : cases) EXPECT_EQ(MenuManager::CountdownText(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(DD::ClockText(150), "02:30");
  EXPECT_EQ(GetCanvasType::PictureOf("GUN5"), 0) << "the fifth weapon shows the first picture";
  EXPECT_EQ(GetCanvasType::PictureOf("GUN4"), 3);
  EXPECT_EQ(GetCanvasType::PictureOf("GUN"), -1);
}

// With a room time of 30 s and a match of 20 s, the seats fill at timer 20, the match starts at 30
// and ends 20 s later. The limits passed to RunUntil are only slightly longer than these gaps, so
// a phase that comes late fails the test.
TEST(OnlineMatch, OneHumanGetsTwoTeammatesTheMatchStartsWhenTheCountdownEndsAndTheWinnerIsPaidOnce) {
  OnlineRig on;
  auto& a = on.AddClient(/*roomClosingTime=*/30, /*matchSeconds=*/20);
  on.Connect(a);
  on.In(a, [&] { a.menu->Connect(); });  // a second press while connecting does nothing
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->startTimer; }, 5));
  net::NetClient* c = a.menu->client();
  EXPECT_EQ(c->LocalPlayer()->nickname, "Player1");
  EXPECT_EQ(c->RoomScene(), "DemoRoom") << "the master loads the match scene";
  EXPECT_TRUE(c->RoomProperty("StartTime").has_value());
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->charAll.size() == 1; }, 2));
  EXPECT_EQ(Labels(*a.menu), (std::vector<std::string>{"you=0"}));

  // 5.4 s left: the countdown shows it; nothing filled yet.
  on.RunUntil([&] { return a.menu->timer >= 30 - 25.4; }, 10);
  // The timer counts up from the start time, so the time left is 30 − timer: the wait ends near
  // 4.6, with about 25.4 s to go. The expected text is built from the timer as it stands, since a
  // frame can overshoot the value waited for.
  EXPECT_EQ(a.menu->timertextOfRoomclose->text, MenuManager::CountdownText(30 - a.menu->timer));
  EXPECT_TRUE(a.menu->spawnAi);

  // At roomClosingTime − 10 s: two teammates, room closed, "OPPONENT FOUND".
  ASSERT_TRUE(on.RunUntil([&] { return !a.menu->spawnAi; }, 20));
  // 30 − 10 = 20; the tolerance of 0.05 leaves room for the frame on which the moment is noticed.
  EXPECT_NEAR(a.menu->timer, 20, 0.05);
  EXPECT_EQ(a.menu->statText->text, "OPPONENT FOUND");
  EXPECT_FALSE(c->RoomOpen());
  // The flag flips before the roster is checked; this half second lets both teammates register on
  // the boards.
  on.RunFor(0.5);
  EXPECT_EQ(RosterKeys(*a.menu), (std::vector<std::string>{c->UserId(), "Player2", "Player3"}));
  EXPECT_EQ(Labels(*a.menu), (std::vector<std::string>{"you=0", "Player2=0", "Player3=0"}));
  EXPECT_FALSE(a.menu->inSideGame);

  // The match starts when the countdown reaches 0; zombies come on the master.
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->inSideGame; }, 11));
  EXPECT_NEAR(a.menu->timer, 30, 0.05);
  ASSERT_TRUE(on.RunUntil([&] { return !on.All<ZombieHealthNew>(a).empty(); }, 2));

  // A head shot deals 100 whatever the weapon: a kill for "you", who leads.
  ZombieHealthNew* z = on.All<ZombieHealthNew>(a).front();
  on.HeadShot(a, z);
  on.RunFor(0.1);
  EXPECT_EQ(Labels(*a.menu)[0], "you=1");
  EXPECT_EQ(a.menu->winOrlooseText->text, "YOU WIN !");

  // The match ends 20 s after its start: the board, the badge and 100 cash, once.
  const int before = on.Cash();
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->matchend; }, 21));
  EXPECT_TRUE(a.menu->scorePanel->activeSelf());
  EXPECT_TRUE(a.menu->recievedCashObject->activeSelf());
  EXPECT_EQ(on.Cash(), before + 100);
  // Two more seconds with the match already over would show a payment repeated on later frames.
  on.RunFor(2);
  EXPECT_EQ(on.Cash(), before + 100);
  EXPECT_TRUE(on.All<ZombieHealthNew>(a).empty()) << "every zombie goes when the score panel opens";
}

// Two humans leave one seat, so exactly one teammate is added and both clients must agree on its
// name. Each board calls its own player "you" and the others by seat name, which is why the same
// three characters read differently on A and B.
TEST(OnlineMatch, TwoHumansShareOneTeammateAndEachBoardCreditsItsOwnKills) {
  OnlineRig on;
  auto& a = on.AddClient(30, 60);
  auto& b = on.AddClient(30, 60, /*charNo=*/1);
  on.Connect(a);
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->startTimer; }, 5));
  on.Connect(b);
  ASSERT_TRUE(on.RunUntil([&] { return b.menu->startTimer && b.menu->charAll.size() == 2; }, 6));
  EXPECT_EQ(b.menu->client()->LocalPlayer()->nickname, "Player2");
  EXPECT_DOUBLE_EQ(a.menu->startTime, b.menu->startTime) << "both count down from the room's start time";
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->charAll.size() == 3 && b.menu->charAll.size() == 3; }, 25));
  EXPECT_EQ(RosterKeys(*a.menu).back(), "Player3");
  EXPECT_EQ(RosterKeys(*b.menu).back(), "Player3") << "the seat number comes from the master";
  EXPECT_EQ(Labels(*a.menu), (std::vector<std::string>{"you=0", "Player2=0", "Player3=0"}));
  EXPECT_EQ(Labels(*b.menu), (std::vector<std::string>{"Player1=0", "you=0", "Player3=0"}));
  // The index into each seat's pictures is the character number: B joined with charNo 1, so entry
  // 1 of the second seat must be the active one.
  EXPECT_TRUE(on.RunUntil([&] { return b.menu->secondPlayerchar[1]->activeSelf() && b.menu->firstplayerCHar[0]->activeSelf(); }, 2))
      << "each seat shows its player's character";

  ASSERT_TRUE(on.RunUntil([&] { return a.menu->inSideGame && b.menu->inSideGame; }, 12));
  ASSERT_TRUE(on.RunUntil([&] { return !on.All<ZombieHealthNew>(b).empty(); }, 3));
  // B shoots a zombie it does not own: the master applies it, both boards credit B.
  ZombieHealthNew* zb = on.All<ZombieHealthNew>(b).front();
  // The view id is what names the same zombie on both clients; zb points into B's world only, so
  // the last check looks A's copy up by this id.
  const uint32_t id = zb->gameObject().GetComponent<character::NetworkView>()->viewId();
  on.HeadShot(b, zb);
  // Find returns a pointer that is null for an absent label, so it is tested before it is read.
  ASSERT_TRUE(on.RunUntil([&] { return b.menu->playerSortList.Find("you") && *b.menu->playerSortList.Find("you") == 1; }, 1));
  on.RunFor(0.2);
  EXPECT_EQ(*a.menu->playerSortList.Find("Player2"), 1);
  EXPECT_EQ(*a.menu->playerSortList.Find("you"), 0);
  EXPECT_EQ(b.menu->winOrlooseText->text, "YOU WIN !");
  EXPECT_EQ(a.menu->winOrlooseText->text, "YOU LOOSE !");
  EXPECT_FALSE(character::NetworkSession::Of(a.w())->ViewOf(id)->gameObject().GetComponent<ZombieHealthNew>()->IsAlive());
}

// The room time of 80 s is far longer than the 12 s allowed for the start, so the match can only
// begin in time if the full room cuts the countdown short.
TEST(OnlineMatch, ThreeHumansNeedNoTeammateAndStartTenSecondsAfterTheThird) {
  OnlineRig on;
  auto& a = on.AddClient(80, 60);
  auto& b = on.AddClient(80, 60);
  auto& c = on.AddClient(80, 60);
  on.ConnectInTurn({&a, &b, &c});
  ASSERT_TRUE(on.RunUntil([&] { return c.menu->charAll.size() == 3 && a.menu->charAll.size() == 3; }, 8));
  EXPECT_EQ(c.menu->client()->LocalPlayer()->nickname, "Player3");
  EXPECT_EQ(a.menu->statText->text, "OPPONENT FOUND");
  // Server time at the moment the third character is on the rosters; the match start is measured
  // from here, because the clients' timers count from the room's start time instead.
  const double registered = a.menu->client()->ServerTime();
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->inSideGame && c.menu->inSideGame; }, 12));
  EXPECT_NEAR(a.menu->gamestarttime - registered, 10, 0.1);
  EXPECT_TRUE(a.menu->spawnAi) << "no seat to fill";
  EXPECT_TRUE(a.menu->client()->RoomOpen()) << "only seat filling closes the room";
  for (auto* cl : {&a, &b, &c}) EXPECT_EQ(cl->menu->charAll.size(), 3u);
}

// Three humans fill the room before the seat-filling moment; one who leaves once the match is on
// (or over) must not bring in a teammate: no fourth name on the boards, no restarted match.
TEST(OnlineMatch, AHumanLeavingAfterTheMatchStartsBringsNoTeammate) {
  // The two runs differ in match length: 60 s keeps the match going when A leaves, 6 s lets it
  // finish first.
  struct Case {
    const char* when;
    double matchSeconds;
    bool afterTheEnd;
  };
  for (const Case& k : {Case{"mid-match", 60, false}, Case{"after the end", 6, true}}) {
    SCOPED_TRACE(k.when);
    OnlineRig on;
    const double roomWait = 25;  // seat filling would come 15 s after the start time
    auto& a = on.AddClient(roomWait, k.matchSeconds);
    auto& b = on.AddClient(roomWait, k.matchSeconds);
    auto& c = on.AddClient(roomWait, k.matchSeconds);
    on.ConnectInTurn({&a, &b, &c});
    ASSERT_TRUE(on.RunUntil([&] { return a.menu->inSideGame && b.menu->inSideGame && c.menu->inSideGame; }, 15));
    ASSERT_LT(b.menu->timer, roomWait - 10) << "the room was complete before the seat-filling moment";
    // Start time and boards are recorded before anyone leaves, so that a restarted match or a
    // changed row shows up as a difference afterwards.
    const double start = b.menu->gamestarttime;
    const auto boardB = Labels(*b.menu), boardC = Labels(*c.menu);
    ASSERT_EQ(boardB.size(), 3u);
    // 25 − 10 + 1 = 16 s, one second past the seat-filling moment at 15. Only from then on could
    // an empty seat bring in a teammate, so A must not leave earlier. The second run also waits
    // for the match to be over.
    ASSERT_TRUE(on.RunUntil([&] { return b.menu->timer > roomWait - 10 + 1 && (!k.afterTheEnd || b.menu->matchend); }, 20));
    on.Drop(a);
    ASSERT_TRUE(on.RunUntil([&] { return b.menu->client()->PlayerCount() == 2 && c.menu->client()->PlayerCount() == 2; }, 3));
    on.RunFor(2);
    for (auto* cl : {&b, &c}) {
      EXPECT_TRUE(on.All<DummyFire>(*cl).empty()) << "no teammate for a seat left during the match";
      EXPECT_DOUBLE_EQ(cl->menu->gamestarttime, start) << "the match keeps its start";
      EXPECT_TRUE(cl->menu->client()->RoomOpen());
    }
    // The boards are unchanged, so the leaver's row stays once the match has started. Before the
    // start a leaver's row is removed instead.
    EXPECT_EQ(Labels(*b.menu), boardB);
    EXPECT_EQ(Labels(*c.menu), boardC);
  }
}

// A human whose join the server took just before the room closed arrives after a teammate took
// that seat: the teammate gives way, so the room never holds more characters than seats. (The
// room is reopened by hand here to let that join in deterministically.)
TEST(OnlineMatch, AHumanWhoGetsInAfterATeammateTookTheSeatTakesItOver) {
  OnlineRig on;
  auto& a = on.AddClient(12, 60);
  auto& b = on.AddClient(12, 60);
  auto& c = on.AddClient(12, 60);
  ASSERT_TRUE(on.MeetWithATeammate(a, b));
  // Seat filling has run, so the room is closed and the teammate holds the third seat; the rest of
  // the test depends on this state.
  ASSERT_FALSE(a.menu->spawnAi);
  ASSERT_EQ(on.All<DummyFire>(b).size(), 1u);
  on.In(a, [&] { a.menu->client()->SetRoomOpen(true); });
  on.RunFor(0.2);
  on.Connect(c);
  // PlayerCount covers humans only: A, B and C make 3 although the teammate is still a character
  // in the room. client() is tested first because it is null until a connection has been started.
  ASSERT_TRUE(on.RunUntil([&] { return c.menu->client() && c.menu->client()->PlayerCount() == 3; }, 5));
  EXPECT_EQ(c.menu->client()->LocalPlayer()->nickname, "Player3");
  on.RunFor(4);
  for (auto* cl : {&a, &b, &c}) {
    EXPECT_TRUE(on.All<DummyFire>(*cl).empty()) << "the teammate in seat 3 gave way";
    EXPECT_EQ(cl->menu->charAll.size(), 3u);
    EXPECT_EQ(cl->menu->playerSortList.size(), 3u);
  }
  EXPECT_EQ(Labels(*a.menu), (std::vector<std::string>{"you=0", "Player2=0", "Player3=0"}));
  // Humans are scored under their user id and the teammate under "Player3". The newcomer adds its
  // own key and the teammate's is removed, so the size stays 3 while the key "Player3" is gone,
  // even though C is shown under that name.
  EXPECT_EQ(a.menu->scoreList.size(), 3u) << "the teammate's key went with it";
  EXPECT_FALSE(a.menu->scoreList.Contains("Player3"));
  EXPECT_EQ(Labels(*c.menu), (std::vector<std::string>{"Player1=0", "Player2=0", "you=0"}));
}

// Nobody may leave later than ten seconds after the third player arrives, since the match would
// then have started and the seats would stay as they are. A therefore drops as soon as the rosters
// are complete.
TEST(OnlineMatch, WhenPlayer1LeavesBeforeTheMatchTheOthersMoveUpAndStepBack) {
  OnlineRig on;
  auto& a = on.AddClient(80, 60);
  auto& b = on.AddClient(80, 60);
  auto& c = on.AddClient(80, 60);
  on.ConnectInTurn({&a, &b, &c});
  ASSERT_TRUE(on.RunUntil([&] { return c.menu->charAll.size() == 3; }, 8));
  const Vec3 before = on.MyCharacter(c)->transform().position();
  on.Drop(a);
  ASSERT_TRUE(on.RunUntil([&] { return b.menu->client()->PlayerCount() == 2 && c.menu->client()->PlayerCount() == 2; }, 3));
  on.RunFor(0.2);
  EXPECT_EQ(b.menu->client()->LocalPlayer()->nickname, "Player1");
  EXPECT_EQ(c.menu->client()->LocalPlayer()->nickname, "Player2");
  EXPECT_EQ(Labels(*c.menu), (std::vector<std::string>{"Player1=0", "you=0"}));
  // C moves from seat 3 to seat 2, and its character is shifted by 10 units along z with it.
  EXPECT_NEAR(on.MyCharacter(c)->transform().position().z, before.z - 10, 0.01f);
  EXPECT_EQ(c.menu->charAll.size(), 2u);
}

TEST(OnlineMatch, ZombiesAttackOnceWithinReachAndLoseLimbs) {
  OnlineRig on;
  auto& a = on.AddClient(12, 120);
  int attackCalls = 0;
  on.Connect(a);
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->inSideGame; }, 20));
  net::NetListener calls;
  // Counts the calls by name as they arrive, so an attack sent again on each frame would show as a
  // large number instead of 1.
  calls.onRpc = [&](net::ViewHandle, const std::string& m, const net::Args&, const net::Player&) {
    attackCalls += m == "AttackTrigger";
  };
  a.menu->client()->AddListener(calls);
  ASSERT_TRUE(on.RunUntil([&] { return !on.All<MovementZombie>(a).empty(); }, 2));
  MovementZombie* z = on.All<MovementZombie>(a).front();
  on.RunFor(0.1);
  // randomPlayer holds a roster key. Find gives null for an unknown key and the reference it
  // points to may itself be empty, so both are checked before use.
  const Ref<GameObject>* target = a.menu->charAll.Find(z->randomPlayer);
  ASSERT_TRUE(target && *target);
  auto* health = (*target)->GetComponent<character::CharacterHealth>();
  const float full = health->value();

  // Within 3 units: one "AttackTrigger" (not one a frame), then a blow every 1.2 s.
  z->transform().SetPosition((*target)->transform().position() + Vec3(0, 0, 2));
  on.RunFor(2.0);
  EXPECT_TRUE(z->isAttacking);
  EXPECT_EQ(attackCalls, 1);
  // One blow in 2 s means the first does not land on contact: with 1.2 s between blows, a hit at
  // once would be followed by a second and leave full − 20.
  EXPECT_FLOAT_EQ(health->value(), full - 10);

  // The target steps out of reach: no blow lands across the arena; the zombie walks after it.
  (*target)->transform().SetPosition((*target)->transform().position() + Vec3(0, 0, -20));
  // 2.5 s is longer than two blow intervals (2.4 s), so a blow that ignored the distance would
  // have landed by now.
  on.RunFor(2.5);
  EXPECT_FLOAT_EQ(health->value(), full - 10);
  EXPECT_FALSE(z->isAttacking);

  // A leg shot makes it crawl and takes the leg; a hand shot takes the hand; neither kills.
  auto* zh = z->gameObject().GetComponent<ZombieHealthNew>();
  GameObject* me = on.MyCharacter(a);
  on.In(a, [&] {
    // The last argument is the object that was hit; it decides which limb is lost. Two hits of 10
    // leave 80.
    zh->Damage(10, Vec3(0), Vec3(0), 0, 1, 0, me, &z->transform().FindDeep("Leg")->gameObject());
    zh->Damage(10, Vec3(0), Vec3(0), 0, 1, 0, me, &z->transform().FindDeep("Hand")->gameObject());
  });
  on.RunFor(0.1);
  EXPECT_FALSE(z->transform().FindDeep("Leg")->gameObject().activeSelf());
  EXPECT_FALSE(z->transform().FindDeep("Hand")->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(zh->value(), 80);
  EXPECT_EQ(Labels(*a.menu)[0], "you=0");
}

TEST(OnlineMatch, EqualKillsKeepTheEarlierLeaderAndTheBoardSortsByKills) {
  OnlineRig on;
  auto& a = on.AddClient(12, 120);
  on.Connect(a);
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->charAll.size() == 3; }, 10));
  MenuManager& m = *a.menu;
  // A score lives in two lists: scoreList by user id or seat name, playerSortList by the label
  // shown. Both are set here before UpdateScoreShow redraws the board, with the human and Player3
  // tied at 2.
  on.In(a, [&] {
    *m.scoreList.Find("Player3") = 2;
    *m.playerSortList.Find("Player3") = 2;
    *m.scoreList.Find(m.client()->UserId()) = 2;
    *m.playerSortList.Find("you") = 2;
    m.UpdateScoreShow();
  });
  EXPECT_EQ(m.winOrlooseText->text, "YOU WIN !") << "equal kills: the one added first leads";
  EXPECT_EQ(m.punuserIDText[0]->text, "you");
  EXPECT_EQ(m.punuserIDText[1]->text, "Player3");
  EXPECT_EQ(m.punuserIDText[2]->text, "Player2");
  EXPECT_EQ(m.punscoretext[2]->text, "0");
  // Only scoreList changes this time, and the verdict still flips, so the leader is taken from
  // that list.
  on.In(a, [&] {
    *m.scoreList.Find("Player2") = 3;
    m.UpdateScoreShow();
  });
  EXPECT_EQ(m.winOrlooseText->text, "YOU LOOSE !") << "a teammate in the lead makes the human lose";
}

// With a room time of 0 the filling moment, 0 − 10, has already passed when the countdown begins.
// The second half uses a rig of its own to drop the master during a match.
TEST(OnlineMatch, AShortRoomTimeFillsAtOnceAndAMasterChangeMidMatchKeepsThePlaying) {
  OnlineRig on;
  auto& a = on.AddClient(0, 40);
  auto& b = on.AddClient(0, 40);
  on.Connect(a);
  ASSERT_TRUE(on.RunUntil([&] { return !a.menu->spawnAi; }, 5));
  EXPECT_LT(a.menu->timer, 0.1) << "seats filled on the first frame with timer > 0";
  on.Connect(b);
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->inSideGame; }, 11));
  on.RunFor(1);
  EXPECT_NE(b.menu->client()->RoomName(), a.menu->client()->RoomName()) << "the room closed when its seats were filled";

  // Another pair: two humans in the match, then the master goes.
  OnlineRig on2;
  auto& c = on2.AddClient(12, 40);
  auto& d = on2.AddClient(12, 40);
  on2.Connect(c);
  // The pause lets C get into a room first, which makes it the master that is dropped later.
  on2.RunFor(0.5);
  on2.Connect(d);
  ASSERT_TRUE(on2.RunUntil([&] { return d.menu->inSideGame; }, 20));
  ASSERT_TRUE(on2.RunUntil([&] { return on2.All<MovementZombie>(d).size() >= 3; }, 5));
  on2.Drop(c);
  ASSERT_TRUE(on2.RunUntil([&] { return d.menu->client()->IsMasterClient(); }, 3));
  // Zombies are spawned by the master alone, so a count that grows after this point shows that D
  // has taken over the job.
  const size_t before = on2.All<MovementZombie>(d).size();
  on2.RunFor(3);
  EXPECT_GT(on2.All<MovementZombie>(d).size(), before) << "the new master spawns";
  EXPECT_EQ(d.menu->charAll.size(), 2u) << "the leaver's character left the roster";
  ASSERT_TRUE(on2.RunUntil([&] { return d.menu->matchend; }, 40));
  on2.RunFor(0.5);
  EXPECT_TRUE(on2.All<MovementZombie>(d).empty());
}

// Each teammate waits 20 s and then one full interval before its first shot: 20 + 2 = 22 s in seat
// 3 and 20 + 3.5 = 23.5 s in seat 2.
TEST(OnlineMatch, TeammatesStartFiringTwentySecondsInSeatThreeEveryTwoSeatTwoEveryThreeAndAHalf) {
  OnlineRig on;
  auto& a = on.AddClient(12, 120);
  on.Connect(a);
  ASSERT_TRUE(on.RunUntil([&] { return on.All<DummyFire>(a).size() == 2; }, 10));
  const float created = a.w().time.time;
  std::map<int, float> firstShot;
  std::map<int, int> starts;
  // The condition also does the recording: it is evaluated as the clocks advance, and notes the
  // time at which each teammate's start count is first above zero.
  ASSERT_TRUE(on.RunUntil([&] {
    for (DummyFire* d : on.All<DummyFire>(a)) {
      const int n = d->useability ? d->useability->starts() : 0;
      if (n > 0 && !firstShot.count(d->aicahrno)) firstShot[d->aicahrno] = a.w().time.time - created;
      starts[d->aicahrno] = n;
    }
    // 31 s lies between seat 2's third start at 30.5 and seat 3's sixth at 32, which keeps the
    // expected counts of 3 and 5 clear of frame timing.
    return a.w().time.time - created > 31;
  }, 35));
  EXPECT_NEAR(firstShot[3], 22, 0.1);
  EXPECT_NEAR(firstShot[2], 23.5, 0.1);
  EXPECT_EQ(starts[3], 5);  // 22, 24, 26, 28, 30
  EXPECT_EQ(starts[2], 3);  // 23.5, 27, 30.5
  EXPECT_GT(on.All<DummyFire>(a).front()->useability->uses(), 0);
}

TEST(OnlineMatch, AJoinerEarlierThanTheStartTimeWaitsForIt) {
  OnlineRig on;
  auto& a = on.AddClient(80, 60);
  auto& b = on.AddClient(80, 60);
  on.Connect(a);
  ASSERT_TRUE(on.RunUntil([&] { return a.menu->client() && a.menu->client()->InRoom(); }, 3));
  a.w().time.timeScale = 0;  // the master's 2-s routine stalls (a slow machine)
  on.Connect(b);
  // Four seconds is twice the stalled routine's delay, so without the stall the start time would
  // have been set by now.
  on.RunFor(4);
  EXPECT_FALSE(b.menu->client()->RoomProperty("StartTime").has_value());
  EXPECT_FALSE(b.menu->startTimer) << "no start time yet: no countdown";
  a.w().time.timeScale = 1;
  ASSERT_TRUE(on.RunUntil([&] { return b.menu->startTimer; }, 4));
  EXPECT_DOUBLE_EQ(b.menu->startTime, a.menu->startTime);
}

TEST(OnlineMatch, WithoutANetworkLinkARemoteServerGetsThePoorConnectionNotice) {
  // Loopback addresses and an empty server need no network link; the flag says whether the address
  // counts as outside.
  const struct {
    const char* server;
    bool outside;
  } servers[] = {{"", false},
                 {"127.0.0.1:27960", false},
                 {"127.8.9.1", false},
                 {"localhost:4000", false},
                 {"http://127.0.0.1:8080", false},
                 {"10.0.0.5:27960", true},
                 {"https://rooms.example.net", true},
                 {"rooms.example.net:0", false}};  // not HOST:PORT: refused at connect instead
  for (const auto& s : servers) {
    OnlineService::server = s.server;
    EXPECT_EQ(OnlineService::UsesOutsideNetwork(), s.outside) << s.server;
  }

  OnlineRig on;
  auto& a = on.AddClient();
  OnlineService::server = "203.0.113.7:27960";  // the rig's network stands in for it
  Application::OverrideNetworkLink(false);
  on.Connect(a);
  EXPECT_EQ(a.menu->logText->text, "poor connection");
  // The flag has to stay false, because a press while connecting is ignored and the later attempt
  // would do nothing.
  EXPECT_FALSE(a.menu->m_IsConnecting) << "nothing else changes";
  EXPECT_EQ(a.menu->client(), nullptr) << "no client was made";
  on.RunFor(2.1);
  EXPECT_EQ(a.menu->logText->text, "") << "cleared after 2 s";
  // With a link the same press connects.
  Application::OverrideNetworkLink(true);
  on.Connect(a);
  EXPECT_EQ(a.menu->logText->text, "connecting");
  EXPECT_TRUE(on.RunUntil([&] { return a.menu->startTimer; }, 5));
  // The link override and the server address outlive this test, so both are reset for the tests
  // that follow. The checks above are EXPECTs, which do not return early, so these lines run even
  // when one fails.
  Application::OverrideNetworkLink(std::nullopt);
  OnlineService::server.clear();
}
