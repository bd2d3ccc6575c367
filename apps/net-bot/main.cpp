// net-bot: N headless room clients for tests and load. Each connects, joins a random room (or
// creates one of --max-players), publishes "Char_No", takes the nickname "Player" + the room's
// count, creates its own networked character, streams an int at the send rate, calls
// "AttackTrigger" on its character once a second, and (when master) writes "StartTime". At the end
// each bot prints one line:
//   bot <i> room=<name> players=<n> master=<0|1> start_time=<s> server_time=<s> views=<n> calls=<n> senders=<n>
// Exit status 0 when every bot joined a room, else 1.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "services/net/client.h"
#include "services/net/enet_transport.h"

using namespace ash;
using namespace ash::net;

namespace {

// One client and what its callbacks have noted about it. The callbacks write joined, view, calls
// and senders; the main loop reads them and keeps the timing fields.
struct Bot {
  std::unique_ptr<NetClient> client;
  // started marks that a connection was tried, not that it worked. joined is not cleared on a
  // disconnect, so the loop also checks the view.
  bool started = false, joined = false;
  ViewHandle view;
  int calls = 0;
  std::set<uint16_t> senders;
  // Starting at 0 makes the first call due as soon as the view is valid.
  double nextCall = 0;
  int counter = 0;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"net-bot: headless room clients"};
  std::string server = "127.0.0.1:27960";
  int count = 3;
  double seconds = 5;
  double stagger = 0.25;
  int maxPlayers = 3;
  std::string version = "2.1.9";
  app.add_option("--server", server, "HOST:PORT of the room server");
  app.add_option("--bots", count, "how many clients (default 3)")->check(CLI::Range(1, 2000));
  app.add_option("--seconds", seconds, "how long they play once started (default 5)");
  app.add_option("--stagger", stagger, "seconds between two bots' starts (default 0.25)");
  app.add_option("--max-players", maxPlayers, "size of the rooms a bot creates (default 3)")->check(CLI::Range(1, 255));
  app.add_option("--game-version", version, "game version to say hello with");
  CLI11_PARSE(app, argc, argv);
  spdlog::set_level(spdlog::level::warn);

  // Splits at the last colon, so a host that holds colons itself stays whole: "::1:27960" gives
  // "::1" and 27960.
  const auto colon = server.rfind(':');
  if (colon == std::string::npos) {
    std::fprintf(stderr, "net-bot: --server must be HOST:PORT\n");
    return 2;
  }
  ConnectSettings cs;
  cs.host = server.substr(0, colon);
  cs.port = static_cast<uint16_t>(std::stoi(server.substr(colon + 1)));

  WallClock clock;
  // Held by pointer because the callbacks keep raw Bot and NetClient addresses, which must stay
  // put while the vector grows.
  std::vector<std::unique_ptr<Bot>> bots;
  for (int i = 0; i < count; ++i) {
    auto b = std::make_unique<Bot>();
    b->client = std::make_unique<NetClient>(EnetConnect, clock);
    Bot* bp = b.get();
    NetClient* c = b->client.get();
    NetListener l;
    // Even-numbered bots take character 0 and odd ones 1. The property is set before the join
    // request goes out.
    l.onConnectedToMaster = [c, i] {
      c->SetLocalPlayerProperties({{"Char_No", i % 2}});
      c->JoinRandomRoom();
    };
    // Having no room to join is the normal case for the first bot: it opens one, which later bots
    // can then find.
    l.onJoinRandomFailed = [c, maxPlayers](Refusal, const std::string&) {
      c->CreateRoom({static_cast<uint8_t>(maxPlayers), true});
    };
    l.onCreateRoomFailed = [i](Refusal, const std::string& why) { std::fprintf(stderr, "bot %d: create failed: %s\n", i, why.c_str()); };
    l.onDisconnected = [i](Refusal, const std::string& why) { std::fprintf(stderr, "bot %d: disconnected: %s\n", i, why.c_str()); };
    // The view created here is what the main loop streams from and calls on; until this has run,
    // the loop only services the client.
    l.onJoinedRoom = [bp, c] {
      bp->joined = true;
      c->SetNickname("Player" + std::to_string(c->PlayerCount()));
      bp->view = c->Instantiate("Male2Multiplayer _new 1", {0, 0, 0}, {0, 0, 0, 1});
      if (c->IsMasterClient()) c->SetRoomProperties({{"StartTime", c->ServerTime()}});
    };
    // calls counts each RPC that arrives, the bot's own included, while senders holds only other
    // actors, so it shows how many peers were really heard.
    l.onRpc = [bp, c](ViewHandle, const std::string&, const Args&, const Player& sender) {
      ++bp->calls;
      if (sender.actor != c->LocalPlayer()->actor) bp->senders.insert(sender.actor);
    };
    b->client->AddListener(l);
    bots.push_back(std::move(b));
  }

  const double start = clock.Now();
  // With 3 bots, 0.25 s of stagger and 5 s of play the run lasts 5.75 s; the last bot starts at
  // 0.5 s and so has 5.25 s.
  const double end = start + stagger * count + seconds;
  while (clock.Now() < end) {
    const double now = clock.Now();
    for (int i = 0; i < count; ++i) {
      Bot& b = *bots[i];
      if (!b.started && now - start >= stagger * i) {
        // Set before the attempt, so a connection that fails is reported once and not tried again
        // on each pass.
        b.started = true;
        if (!b.client->ConnectUsingSettings(cs, version)) std::fprintf(stderr, "bot %d: cannot connect\n", i);
      }
      b.client->Service();
      if (b.joined && b.client->IsValid(b.view)) {
        // Integer division changes the value only every tenth pass: counts 1 to 9 send 0, and 10
        // sends 1.
        b.client->SetViewInts(b.view, {++b.counter / 10});
        if (now >= b.nextCall) {
          // Counted from now and not from the missed due time, so a stalled loop does not answer
          // with a burst of calls.
          b.nextCall = now + 1;
          b.client->Rpc(b.view, "AttackTrigger", RpcTarget::All, {b.client->UserId()});
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  bool all = true;
  for (int i = 0; i < count; ++i) {
    Bot& b = *bots[i];
    NetClient& c = *b.client;
    const auto st = c.RoomProperty("StartTime");
    // A start time that is missing or not a double prints as -1, and a bot outside a room prints
    // "-" for its name.
    std::printf("bot %d room=%s players=%d master=%d start_time=%.6f server_time=%.3f views=%zu calls=%d senders=%zu\n", i,
                c.InRoom() ? c.RoomName().c_str() : "-", c.PlayerCount(), c.IsMasterClient() ? 1 : 0,
                st && std::holds_alternative<double>(*st) ? std::get<double>(*st) : -1.0, c.ServerTime(), c.Views().size(),
                b.calls, b.senders.size());
    // Asks whether the bot is in a room now, so one that joined and was dropped also turns the
    // exit status to 1.
    all = all && c.InRoom();
  }
  std::fflush(stdout);
  // Waits until all lines are printed; disconnecting inside the loop above would lower the player
  // counts of the bots still to report.
  for (auto& b : bots) b->client->Disconnect();
  return all ? 0 : 1;
}
