// The room server's state machine through the client library, on the in-memory network.
#include <gtest/gtest.h>

#include "tests/server/harness.h"

using namespace ash;
using namespace ash::net;
using ash::test::Harness;
using ash::test::RawPeer;
using ash::test::TestClient;

// Follows one room through its life: the first player finds none and creates it, two more fill it,
// a fourth has to go elsewhere, and a closed room stays out of matchmaking.
TEST(RoomServer, RandomJoinCreatesThenFillsARoomOfThree) {
  Harness h;
  TestClient& a = h.AddClient();
  h.Pump();
  ASSERT_TRUE(a.Saw("master-connected"));
  ASSERT_TRUE(a->IsConnected());
  // Set before the player is in any room. The value has to travel with the player and show up in
  // the others' player lists later on.
  a->SetLocalPlayerProperties({{"Char_No", 1}});
  a->JoinRandomRoom();
  h.Pump();
  ASSERT_TRUE(a.Saw("random-failed")) << "no room yet";
  a->CreateRoom({3, true});
  h.Pump();
  ASSERT_TRUE(a.Saw("joined"));
  EXPECT_TRUE(a->IsMasterClient());
  EXPECT_FALSE(a->RoomName().empty()) << "the server names the room";
  EXPECT_EQ(a->MaxPlayers(), 3);
  // The creator is alone at this point, so the name becomes "Player1", which every member's list
  // must show further down.
  a->SetNickname("Player" + std::to_string(a->PlayerCount()));
  EXPECT_TRUE(a->SetRoomProperties({{"StartTime", a->ServerTime()}}));
  EXPECT_TRUE(a->LoadLevel("DemoRoom"));
  // The properties and the scene reach the server before anyone joins, so b and c can get them
  // only from the room's stored state.
  h.Pump();

  TestClient& b = h.Join();
  TestClient& c = h.Join();
  ASSERT_TRUE(b.Saw("joined") && c.Saw("joined"));
  // Harness::Join creates a room only after a failed random join. Without that line in the log, b
  // must have found the existing room.
  EXPECT_FALSE(b.Saw("random-failed"));
  EXPECT_EQ(b->RoomName(), a->RoomName());
  EXPECT_EQ(c->RoomName(), a->RoomName());
  EXPECT_TRUE(b.Saw("scene DemoRoom")) << "a joiner loads the room's scene";
  EXPECT_TRUE(b->RoomProperty("StartTime").has_value());
  // Actor numbers follow the order of joining, starting at 1 for the creator.
  EXPECT_TRUE(a.Saw("entered 2") && a.Saw("entered 3"));

  // Every member sees the same ordered list with distinct published user ids.
  for (TestClient* t : {&a, &b, &c}) {
    ASSERT_EQ((*t)->PlayerCount(), 3);
    EXPECT_EQ((*t)->PlayerList()[0].userId, a->UserId());
    EXPECT_EQ((*t)->PlayerList()[1].userId, b->UserId());
    EXPECT_EQ((*t)->PlayerList()[2].userId, c->UserId());
    EXPECT_EQ((*t)->PlayerList()[0].nickname, "Player1");
    EXPECT_EQ(std::get<int32_t>((*t)->PlayerList()[0].props.at("Char_No")), 1);
    EXPECT_EQ((*t)->MasterClient()->userId, a->UserId());
  }
  EXPECT_NE(a->UserId(), b->UserId());
  EXPECT_EQ(c->LocalPlayer()->userId, c->UserId());
  // Positions count from 1, so the third to join is at position 3.
  EXPECT_EQ(c->PositionOf(c->LocalPlayer()->actor), 3);

  // The fourth is refused a seat and makes a room of its own.
  TestClient& d = h.AddClient();
  h.Pump();
  d->JoinRandomRoom();
  h.Pump();
  EXPECT_TRUE(d.Saw("random-failed"));
  d->CreateRoom({3, true});
  h.Pump();
  EXPECT_NE(d->RoomName(), a->RoomName());
  // The fourth player's room exists beside the full one.
  EXPECT_EQ(h.server().roomCount(), 2u);

  // A closed room takes no one, though it has a seat.
  b->LeaveRoom();
  h.Pump();
  EXPECT_EQ(a->PlayerCount(), 2);
  EXPECT_TRUE(c->SetRoomOpen(false)) << "any member may close the room";
  // The client library returns false straight away, before any pump: c may close the room, but a
  // is still the master.
  EXPECT_FALSE(c->SetRoomOpen(true)) << "only the master reopens it";
  h.Pump();
  EXPECT_FALSE(a->RoomOpen());
  TestClient& e = h.Join();
  // The new client can end up in d's room, which has free seats, but not in the closed one.
  EXPECT_NE(e->RoomName(), a->RoomName());
  // Asks the server itself, which must agree that only a and c are left.
  EXPECT_EQ(h.Room(a->RoomName()).userIds.size(), 2u);
}

TEST(RoomServer, TwoJoinsRaceForTheLastSeat) {
  Harness h;
  // Two members in a room of three leave exactly one seat to fight over.
  TestClient& a = h.Join();
  TestClient& b = h.Join();
  ASSERT_EQ(b->RoomName(), a->RoomName());
  TestClient& c = h.AddClient();
  TestClient& d = h.AddClient();
  h.Pump();
  c->JoinRandomRoom();  // both requests reach the server in the same step
  d->JoinRandomRoom();
  h.Pump();
  // Each sum counts how many of the two logs hold the line, so exactly one client must win and
  // exactly one must fail. Which of them wins is left open.
  EXPECT_EQ(c.Saw("joined") + d.Saw("joined"), 1);
  EXPECT_EQ(c.Saw("random-failed") + d.Saw("random-failed"), 1);
  EXPECT_EQ(h.Room(a->RoomName()).userIds.size(), 3u);
}

// A room object belongs to whoever is master, while a plain object belongs to the player who made
// it. The test shows both fates when the master goes.
TEST(RoomServer, MasterLeavesRoomObjectsAndRolePassToEarliestJoiner) {
  Harness h;
  TestClient& a = h.Join();
  TestClient& b = h.Join();
  TestClient& c = h.Join();
  const ViewHandle zombie = a->InstantiateRoomObject("MaleNormalZombie", {1, 0, 2}, {});
  const ViewHandle mine = a->Instantiate("PlayerCharacter", {}, {});
  const ViewHandle bChar = b->Instantiate("PlayerCharacter", {}, {});
  // The handles are usable at once, before any pump. b's attempt below yields an empty one because
  // it is not the master.
  ASSERT_TRUE(zombie && mine && bChar);
  EXPECT_FALSE(b->InstantiateRoomObject("MaleNormalZombie", {}, {})) << "not the master";
  h.Pump();
  EXPECT_EQ(c.Count("instantiate MaleNormalZombie"), 1);
  ASSERT_EQ(c->Views().size(), 3u);
  // The view id is shared by the room, but each client has handles of its own, so a's handle has
  // to be translated through its id.
  const ViewHandle zombieOnC = c->HandleOf(zombie.id);
  EXPECT_EQ(c->OwnerUserId(zombieOnC), a->UserId()) << "a room object is the master's";
  EXPECT_EQ(c->OwnerPosition(c->HandleOf(bChar.id)), 2);
  EXPECT_FALSE(c->IsMine(zombieOnC));

  // The master drops its connection without leaving the room first, and the server still has to
  // clean up after it.
  a->Disconnect();
  h.Pump();
  for (TestClient* t : {&b, &c}) {
    EXPECT_TRUE(t->Saw("left 1"));
    EXPECT_TRUE(t->Saw("master 2")) << "the earliest joiner takes over";
    EXPECT_TRUE(t->Saw("destroy " + std::to_string(mine.id))) << "the leaver's objects go";
    EXPECT_FALSE(t->Saw("destroy " + std::to_string(zombie.id))) << "room objects stay";
    // Three views less the leaver's character: the zombie and b's character remain.
    EXPECT_EQ((*t)->Views().size(), 2u);
  }
  EXPECT_TRUE(b->IsMasterClient());
  EXPECT_TRUE(b->IsMine(b->HandleOf(zombie.id)));
  // `zombieOnC` was taken before the switch and stays usable; only the owner it reports has
  // changed.
  EXPECT_EQ(c->OwnerUserId(zombieOnC), b->UserId());
  // The new master streams the room object; the others see it.
  EXPECT_TRUE(b->SetViewInts(b->HandleOf(zombie.id), {5}));
  // Streaming follows the clock, so time has to advance here; Pump alone would not move it.
  h.Run(0.2);
  ASSERT_NE(c->ReceivedState(zombieOnC), nullptr);
  EXPECT_EQ(c->ReceivedState(zombieOnC)->ints, std::vector<int32_t>{5});
  // Stale handles read as invalid after leaving.
  c->LeaveRoom();
  // The handle turns invalid as soon as the client asks to leave, without waiting for the server.
  EXPECT_FALSE(c->IsValid(zombieOnC));
}

// A buffered call is stored for players who join later. The room keeps one entry for each pair of
// view and method, and drops it when the view is destroyed.
TEST(RoomServer, BufferedCallKeepsItsLatestCopyAndGoesWithItsView) {
  Harness h;
  TestClient& a = h.Join();
  const ViewHandle z1 = a->InstantiateRoomObject("MaleNormalZombie", {}, {});
  const ViewHandle z2 = a->InstantiateRoomObject("LadyNormalombie", {}, {});
  // The second identical call replaces the first in the buffer. With the one for z2 below, two
  // entries remain out of three buffered calls.
  a->Rpc(z1, "SettriggerWalk", RpcTarget::AllBuffered, {});
  a->Rpc(z1, "SettriggerWalk", RpcTarget::AllBuffered, {});
  a->Rpc(z1, "AttackTrigger", RpcTarget::All, {std::string("Player2")});
  a->Rpc(z2, "SettriggerWalk", RpcTarget::AllBuffered, {});
  h.Pump();
  // All three calls ran on the caller; the buffer limits only what later joiners are sent.
  EXPECT_EQ(a.Count("rpc SettriggerWalk from 1"), 3) << "a call to all runs on the caller too";
  EXPECT_EQ(h.Room(a->RoomName()).bufferedCalls, 2u);

  TestClient& late = h.Join();
  ASSERT_EQ(late->RoomName(), a->RoomName());
  EXPECT_EQ(late.Count("rpc SettriggerWalk from 1"), 2) << "one latest copy per (view, method)";
  EXPECT_EQ(late.Count("rpc AttackTrigger from 1"), 0) << "plain calls are not kept";
  // The objects arrive before their buffered calls.
  const auto first = [&](const std::string& s) { return std::find(late.log.begin(), late.log.end(), s) - late.log.begin(); };
  // Compares positions in the newcomer's log. The replay has to run in the order joined, objects,
  // calls, because a call needs its view to exist first.
  EXPECT_LT(first("instantiate LadyNormalombie"), first("rpc SettriggerWalk from 1"));
  EXPECT_LT(first("joined"), first("instantiate MaleNormalZombie"));

  // Removes z1 together with its entry, so the next joiner receives only the call for z2.
  a->Destroy(z1);
  h.Pump();
  EXPECT_EQ(h.Room(a->RoomName()).bufferedCalls, 1u) << "a buffered call goes with its view";
  TestClient& later = h.Join();
  EXPECT_EQ(later.Count("rpc SettriggerWalk from 1"), 1);
}

// A seated but hostile peer sends one forbidden message at a time. Each must add exactly one
// refusal and leave the room's state as it was.
TEST(RoomServer, ForgedMessagesAreRefusedAndTheRoomIsUnchanged) {
  auto settings = ash::test::TestSettings();
  settings.strikeLimit = 1000;  // this test counts refusals, not the disconnect
  Harness h(settings);
  TestClient& master = h.Join();
  const ViewHandle zombie = master->InstantiateRoomObject("MaleNormalZombie", {}, {});
  const ViewHandle character = master->Instantiate("PlayerCharacter", {}, {});
  master->SetRoomProperties({{"StartTime", 10.0}});
  h.Pump();
  RawPeer& rogue = h.AddRaw();
  rogue.Send(JoinRandom{});
  h.Pump();
  // The actor number is copied out of this pointer before the next pump, which may move the stored
  // messages.
  const auto* joined = rogue.Last<RoomJoined>();
  ASSERT_NE(joined, nullptr);
  const uint16_t me = joined->localActor;
  // A view id has the owner's actor number in its high bits. This one lies in the rogue's own
  // range, so the cases that use it are refused for the template or the room-object flag, not for
  // the id.
  const uint32_t myId = (uint32_t{me} << kViewActorShift) | 1;

  StreamState ints{std::vector<int32_t>{666}, {}, {}};
  const struct {
    const char* what;
    Bytes bytes;
  } forged[] = {
      {"stream a view it does not own", Encode(Stream{{{character.id, ints}}})},
      {"stream a room object as non-master", Encode(Stream{{{zombie.id, ints}}})},
      {"instantiate a room object as non-master", Encode(Instantiate{myId, "MaleNormalZombie", true, {}, {}})},
      {"write StartTime as non-master", Encode(SetRoomProps{{{"StartTime", 0.0}}})},
      {"name another sender", Encode(RpcEvent{1, zombie.id, "SettriggerWalk", {}})},
      {"instantiate an unknown template", Encode(Instantiate{myId, "Nuke", false, {}, {}})},
      {"instantiate with the master's view id", Encode(Instantiate{zombie.id + 5, "MaleNormalZombie", false, {}, {}})},
      {"call an unknown method", Encode(Rpc{zombie.id, "GiveCash", RpcTarget::All, {}})},
      {"call with wrong argument types", Encode(Rpc{zombie.id, "AttackTrigger", RpcTarget::AllBuffered, {1}})},
      {"load a scene as non-master", Encode(LoadScene{"Elsewhere"})},
      {"destroy another's object", Encode(Destroy{character.id})},
      {"destroy a room object as non-master", Encode(Destroy{zombie.id})},
  };
  // One snapshot serves all the cases, so a change made by any of them would also show in those
  // that follow.
  const auto before = h.Room(master->RoomName());
  const size_t masterLog = master.log.size();
  for (const auto& f : forged) {
    // `s0` is a copy taken before sending; holding on to live counters would make the difference
    // zero.
    const server::ServerStats s0 = h.server().stats();
    // The first byte of an encoded message is its type id. Streams are sent on the unreliable
    // channel and everything else on the reliable one.
    if (f.bytes[0] == IdOf(ClientMessage{Stream{}}))
      rogue.t->Send(0, Channel::Unreliable, f.bytes);
    else
      rogue.SendBytes(f.bytes);
    h.Pump();
    const server::ServerStats s1 = h.server().stats();
    // The sum is compared because some forgeries are refused by a rule while others may fail to
    // decode. Either way the total rises by exactly one.
    EXPECT_EQ(s1.refused + s1.malformed, s0.refused + s0.malformed + 1) << f.what;
    const auto after = h.Room(master->RoomName());
    EXPECT_EQ(after.props, before.props) << f.what;
    EXPECT_EQ(after.views, before.views) << f.what;
    EXPECT_EQ(after.scene, before.scene) << f.what;
    EXPECT_EQ(after.masterUserId, before.masterUserId) << f.what;
    EXPECT_EQ(after.bufferedCalls, before.bufferedCalls) << f.what;
  }
  // Looks only at lines logged since the forgeries began and checks that none of them starts with
  // "stream".
  for (size_t i = masterLog; i < master.log.size(); ++i)
    EXPECT_EQ(master.log[i].rfind("stream", 0), std::string::npos) << "relayed: " << master.log[i];
  EXPECT_FALSE(master->ReceivedState(character)->ints) << "nothing relayed for its own view";
  EXPECT_EQ(std::get<double>(*master->RoomProperty("StartTime")), 10.0);
  // Twelve offences stay far below the raised strike limit, so the peer is still connected.
  EXPECT_FALSE(rogue.closed);
}

// Goes through the ways a peer can lose its connection: a wrong version, silence, garbage and
// flooding. Last, a normal client must still get in.
TEST(RoomServer, BadPeersAreDroppedAndOtherVersionsRefused) {
  Harness h;
  // Another game version: a clear refusal.
  TestClient& old = h.AddClient("2.1.8");
  h.Pump();
  ASSERT_FALSE(old.log.empty());
  // Code 1 and the text are both part of the log line, and the text names the two versions so that
  // a player can see what to update.
  EXPECT_NE(old.log.back().find("disconnected 1 this server plays game version 2.1.9; the client is version 2.1.8"),
            std::string::npos) << old.log.back();
  EXPECT_FALSE(old->IsConnected());

  // No hello within 2 s.
  RawPeer& silent = h.AddRaw(false);
  // Adding the peer moved no time, so it has been silent for 1.9 s here, and for about 2.1 s after
  // the next run.
  h.Run(1.9);
  EXPECT_FALSE(silent.closed);
  h.Run(0.2);
  EXPECT_TRUE(silent.closed);
  ASSERT_NE(silent.Last<Refused>(), nullptr);
  // The reason arrives before the connection closes, and the raw peer keeps it after the close.
  EXPECT_EQ(silent.Last<Refused>()->code, Refusal::NoHello);

  // Garbage: counted, never fatal, and the peer goes after the strike limit.
  RawPeer& noisy = h.AddRaw();
  const uint64_t malformed = h.server().stats().malformed;
  // Nine undecodable messages, with first bytes 200 to 208, leave the peer one strike short of
  // being dropped.
  for (int i = 0; i < 9; ++i) noisy.SendBytes({static_cast<uint8_t>(200 + i), 1, 2, 3});
  h.Pump();
  EXPECT_FALSE(noisy.closed);
  // An empty payload counts as malformed too and is the tenth strike, which closes the connection.
  noisy.SendBytes({});
  h.Pump();
  EXPECT_TRUE(noisy.closed);
  EXPECT_EQ(h.server().stats().malformed, malformed + 10);
  EXPECT_EQ(noisy.Last<Refused>()->code, Refusal::Misbehaving);

  // A flood beyond the message budget.
  RawPeer& flood = h.AddRaw();
  // All 1300 pings are sent before a single pump. The clock stands still meanwhile, so the message
  // budget gets no time to refill.
  for (int i = 0; i < 1300; ++i) flood.Send(Ping{0}, Channel::Unreliable);
  h.Pump();
  EXPECT_TRUE(flood.closed);
  EXPECT_GT(h.server().stats().overBudget, 0u);

  // A well-behaved client next to them is untouched.
  TestClient& fine = h.Join();
  EXPECT_TRUE(fine.Saw("joined"));
}

TEST(RoomServer, LiveObjectCapPerRoom) {
  auto settings = ash::test::TestSettings();
  settings.maxRoomObjects = 4;
  Harness h(settings);
  TestClient& a = h.Join();
  // The fifth request is one over the cap of four. It is refused and the client is told the
  // reason, while the four existing objects stay.
  for (int i = 0; i < 5; ++i) a->InstantiateRoomObject("MaleNormalZombie", {}, {});
  h.Pump();
  EXPECT_EQ(h.Room(a->RoomName()).views.size(), 4u);
  EXPECT_TRUE(a.Saw("refused " + std::to_string(int(Refusal::ObjectCap))));
}

// Counts how many updates the receiver logs, which shows when the sender stays quiet and when it
// repeats itself.
TEST(RoomServer, StreamsSendIntsOnlyOnChangeAndAKeyframeEachSecond) {
  Harness h;
  TestClient& a = h.Join();
  TestClient& b = h.Join();
  const ViewHandle v = a->Instantiate("PlayerCharacter", {}, {});
  h.Pump();
  const ViewHandle onB = b->HandleOf(v.id);
  const std::string line = "stream " + std::to_string(v.id);
  a->SetViewInts(v, {3});
  a->SetViewTransform(v, {1, 2, 3}, {0, 0, 0, 1});
  a->SetViewAnimator(v, AnimatorState{77, 0.5f, {1.0f}});
  h.Run(0.5);
  // One send for the change plus its repeats. After those, the remaining part of the half second
  // adds nothing.
  EXPECT_EQ(b.Count(line), 1 + NetClient::kRepeatSends);
  const StreamState* s = b->ReceivedState(onB);
  ASSERT_TRUE(s && s->ints && s->transform && s->animator);
  EXPECT_EQ(*s->ints, std::vector<int32_t>{3});
  EXPECT_EQ(s->transform->first.z, 3);
  EXPECT_EQ(s->animator->state, 77);
  // About 1.1 s have now passed in all, so the count rises by just the one keyframe.
  h.Run(0.6);  // no change: one keyframe at 1 s
  EXPECT_EQ(b.Count(line), 2 + NetClient::kRepeatSends);
  a->SetViewInts(v, {4});
  h.Run(0.1);
  // Changed ints arrive within 0.1 s instead of waiting for the next keyframe. The state is
  // fetched again here, not read through the earlier pointer.
  EXPECT_EQ(*b->ReceivedState(onB)->ints, std::vector<int32_t>{4});
}

TEST(RoomServer, ServerClockIsSharedByTheRoom) {
  Harness h;
  TestClient& a = h.Join();
  // b joins a second later than a. If each client counted time from its own join, the two would
  // differ by about a second.
  h.Run(1.0);
  TestClient& b = h.Join();
  h.Run(1.0);
  EXPECT_GT(a->ServerTime(), 1.0);
  // The tolerance is slightly more than one frame of 1/60 s, about 0.017 s.
  EXPECT_NEAR(a->ServerTime(), b->ServerTime(), 0.02);
  EXPECT_LE(b->ServerTimeError(), 0.02);
}

// A seat reserved through the shared directory may be on another server. The client is then sent
// there with a ticket and has to show it on a new connection.
TEST(RoomServer, SeatOnAnotherServerIsARedirectWithATicket) {
  // Two servers sharing one directory (as a fleet shares Redis), each on its own network.
  VirtualClock clock;
  server::LocalDirectory directory(3);
  // With separate networks, a peer connected to one server cannot reach the other by accident. The
  // directory is the only link between them.
  MemoryNetwork netA, netB;
  auto settingsA = ash::test::TestSettings(), settingsB = ash::test::TestSettings();
  settingsA.address = {"10.0.0.1", 27960};
  settingsB.address = {"10.0.0.2", 27960};
  server::RoomServer a(netA.server(), clock, directory, settingsA), b(netB.server(), clock, directory, settingsB);
  // Does the work of Harness::Pump for two servers. Only the peers passed in are drained; events
  // for the others stay queued until they are named.
  const auto pump = [&](std::initializer_list<RawPeer*> peers) {
    for (int i = 0; i < 3; ++i) {
      a.Step();
      b.Step();
      for (RawPeer* p : peers) p->Drain();
    }
  };
  const auto hello = [](RawPeer& p) { p.Send(Hello{kProtocolVersion, "2.1.9", "x"}); };
  RawPeer creator{netA.Connect(), {}, false}, seeker{netB.Connect(), {}, false}, forger{netA.Connect(), {}, false};
  hello(creator), hello(seeker), hello(forger);
  creator.Send(CreateRoom{3, true});
  pump({&creator, &seeker, &forger});
  ASSERT_NE(creator.Last<RoomJoined>(), nullptr);
  const RoomJoined room = *creator.Last<RoomJoined>();  // copies: the peers' logs grow

  // The seeker is connected to b, which has no room of its own. The free seat is on a, so the
  // answer is a's address, the room and a ticket.
  seeker.Send(JoinRandom{});
  pump({&seeker});
  ASSERT_NE(seeker.Last<Redirect>(), nullptr);
  const Redirect redirect = *seeker.Last<Redirect>();
  EXPECT_EQ(redirect.host, "10.0.0.1");
  EXPECT_EQ(redirect.room, room.room);
  // A second request must not hold a second seat, or one client could fill a room without ever
  // arriving.
  seeker.Send(JoinRandom{});  // asking again while the seat is held
  pump({&seeker});
  ASSERT_NE(seeker.Last<JoinFailed>(), nullptr);
  EXPECT_EQ(seeker.Last<JoinFailed>()->reason, "a seat is already held for this client");

  // The room name is right and only the ticket is made up, so the failure comes from the ticket.
  forger.Send(JoinReserved{room.room, "0123456789abcdef01234567"});
  pump({&forger});
  EXPECT_NE(forger.Last<JoinFailed>(), nullptr) << "a guessed ticket gets no seat";

  // Plays the seeker after the redirect: a fresh connection to the first server, a hello, then the
  // ticket it was given.
  RawPeer arrived{netA.Connect(), {}, false};
  hello(arrived);
  arrived.Send(JoinReserved{redirect.room, redirect.ticket});
  pump({&arrived, &creator});
  ASSERT_NE(arrived.Last<RoomJoined>(), nullptr);
  EXPECT_EQ(arrived.Last<RoomJoined>()->room, room.room);
  ASSERT_NE(creator.Last<PlayerEntered>(), nullptr);
  // The creator and the newcomer are both seated, so the failed guess took up no place.
  EXPECT_EQ(a.Rooms().at(0).userIds.size(), 2u);
}

// Time is passed in as an argument, so expiry is tested without waiting and without a clock
// object.
TEST(LocalDirectory, UnclaimedReservationsGiveTheirSeatBack) {
  server::LocalDirectory d(1);
  d.Open("r", {"h", 1}, 2);  // one free seat
  const auto first = d.Reserve(0);
  ASSERT_TRUE(first);
  EXPECT_FALSE(d.Reserve(1)) << "held for the first";
  // The claim comes 0.1 s after the ticket's lifetime has ended, so it fails even though the
  // ticket was genuine.
  EXPECT_FALSE(d.Claim("r", first->ticket, server::kTicketSeconds + 0.1)) << "expired";
  // The expired hold no longer counts, so the same seat can be reserved again.
  const auto second = d.Reserve(server::kTicketSeconds + 0.2);
  ASSERT_TRUE(second);
  // This ticket is only 0.1 s old when it is claimed. The claim turns the hold into a taken seat,
  // which fills the room of two.
  EXPECT_TRUE(d.Claim("r", second->ticket, server::kTicketSeconds + 0.3));
  EXPECT_FALSE(d.Reserve(20)) << "full";
}
