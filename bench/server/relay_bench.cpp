// Room relay throughput on loopback: R rooms of 3 clients, each client streaming one 64-byte view
// update at 30 Hz, through our room server (every rule checked) against a bare ENet host that
// forwards each packet to the other two peers of its room. Same client harness for both.
//
// Counters: server_cpu = CPU seconds of the server thread per wall second while streaming;
// p99_ms / p50_ms = one-way latency from a client's send to another client's receive (one clock:
// the same process); lost = share of expected deliveries that did not arrive in the window;
// cpu_us_per_delivery = server CPU per update delivered (comparable when a run saturates).
// Clients run on 4 threads of their own; only the server thread's CPU is counted.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "server/room_server.h"
#include "services/net/enet_transport.h"
#include "services/net/protocol.h"

namespace {

using namespace ash;
using namespace ash::net;
using Steady = std::chrono::steady_clock;

constexpr double kRate = 30;          // updates per client per second
constexpr size_t kUpdateBytes = 64;   // one view update on the wire
constexpr double kWarmup = 0.5;       // seconds before measuring
constexpr double kWindow = 3.0;       // seconds measured
constexpr int kClientThreads = 4;

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count(); }

double ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// A stream message carrying the send time in its first two ints, padded to kUpdateBytes.
Bytes StreamPacket(uint32_t view, int64_t sentNs) {
  StreamState s;
  s.ints = std::vector<int32_t>{static_cast<int32_t>(sentNs >> 32), static_cast<int32_t>(sentNs & 0xffffffff)};
  while (Encode(Stream{{{view, s}}}).size() < kUpdateBytes) s.ints->push_back(0);
  return Encode(Stream{{{view, s}}});
}

int64_t StampOf(const std::vector<int32_t>& ints) {
  return (int64_t{ints[0]} << 32) | static_cast<uint32_t>(ints[1]);
}

struct Client {
  std::unique_ptr<Transport> t;
  uint32_t view = 0;
  bool up = false;      // the connection is made
  bool joined = false;
};

// Drains one client's events; `onData` gets every received packet.
template <class F>
void Drain(Client& c, F&& onData) {
  TransportEvent ev;
  while (c.t->Poll(ev)) {
    if (ev.kind == TransportEvent::Kind::Connected) c.up = true;
    if (ev.kind == TransportEvent::Kind::Received) onData(ev);
  }
}

// Connects every client (ENet drops what is sent before the connection is made).
// With `hello`, each says hello as soon as its connection is made (the server drops a connection
// that stays silent for 2 s).
bool ConnectAll(std::vector<Client>& clients, uint16_t port, bool hello) {
  for (auto& c : clients) c.t = EnetConnect("127.0.0.1", port);
  const auto end = Steady::now() + std::chrono::seconds(20);
  while (Steady::now() < end) {
    bool all = true;
    for (auto& c : clients) {
      const bool wasUp = c.up;
      Drain(c, [](const TransportEvent&) {});
      if (hello && c.up && !wasUp) {
        c.t->Send(0, Channel::Reliable, Encode(Hello{kProtocolVersion, "2.1.9", "bench"}));
        c.t->Flush();
      }
      all = all && c.up;
    }
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// Streams from every client at kRate for kWarmup + kWindow seconds across kClientThreads threads;
// returns the latencies (ms) received in the window. `decode` turns a packet into its send stamp
// (or -1 when it is not a stream packet); `packet` makes a client's next packet.
template <class Decode, class Packet>
std::vector<double> StreamAll(std::vector<Client>& clients, Decode decode, Packet packet, std::atomic<bool>& measuring,
                              uint64_t& sentInWindow) {
  std::vector<std::vector<double>> lat(kClientThreads);
  std::vector<uint64_t> sent(kClientThreads, 0);
  const auto start = Steady::now();
  const double total = kWarmup + kWindow;
  std::vector<std::thread> threads;
  for (int t = 0; t < kClientThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<double> next(clients.size());
      for (size_t i = t; i < clients.size(); i += kClientThreads) next[i] = (i % 97) / 97.0 / kRate;  // spread sends
      for (;;) {
        const double now = std::chrono::duration<double>(Steady::now() - start).count();
        if (now > total) break;
        const bool inWindow = now >= kWarmup;
        for (size_t i = t; i < clients.size(); i += kClientThreads) {
          Client& c = clients[i];
          Drain(c, [&](const TransportEvent& ev) {
            const int64_t stamp = decode(ev.data);
            if (stamp >= 0 && inWindow) lat[t].push_back((NowNs() - stamp) * 1e-6);
          });
          if (now >= next[i]) {
            next[i] += 1.0 / kRate;
            const Bytes b = packet(c, NowNs());
            c.t->Send(0, Channel::Unreliable, b);
            c.t->Flush();
            if (inWindow) ++sent[t];
          }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  // Measuring flag for the server thread.
  std::this_thread::sleep_for(std::chrono::duration<double>(kWarmup));
  measuring = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(kWindow));
  measuring = false;
  for (auto& th : threads) th.join();
  std::vector<double> all;
  sentInWindow = 0;
  for (int t = 0; t < kClientThreads; ++t) {
    all.insert(all.end(), lat[t].begin(), lat[t].end());
    sentInWindow += sent[t];
  }
  return all;
}

void Report(benchmark::State& state, std::vector<double> lat, double cpu, double wall, uint64_t sent) {
  std::sort(lat.begin(), lat.end());
  const auto pct = [&](double p) { return lat.empty() ? 0.0 : lat[std::min(lat.size() - 1, size_t(p * lat.size()))]; };
  state.counters["server_cpu"] = wall > 0 ? cpu / wall : 0;
  state.counters["p50_ms"] = pct(0.50);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["lost"] = sent ? 1.0 - double(lat.size()) / double(2 * sent) : 0;
  state.counters["deliveries_per_s"] = lat.size() / kWindow;
  // Server CPU per delivered update: comparable even when a run saturates the server thread.
  state.counters["cpu_us_per_delivery"] = lat.empty() ? 0 : cpu / (lat.size() * wall / kWindow) * 1e6;
}

// Runs `step` on a thread until stopped, counting its CPU while `measuring` holds.
struct ServerThread {
  std::atomic<bool> stop{false}, measuring{false};
  double cpu = 0, wall = 0;
  std::thread th;
  template <class Step>
  void Start(Step step) {
    th = std::thread([this, step]() mutable {
      pthread_setname_np(pthread_self(), "relay-server");
      bool was = false;
      double c0 = 0;
      Steady::time_point w0;
      while (!stop) {
        step();
        const bool m = measuring;
        if (m && !was) { c0 = ThreadCpu(); w0 = Steady::now(); }
        if (!m && was) { cpu += ThreadCpu() - c0; wall += std::chrono::duration<double>(Steady::now() - w0).count(); }
        was = m;
      }
    });
  }
  void Stop() {
    stop = true;
    th.join();
  }
};

template <class F>
bool ServiceUntil(std::vector<Client>& clients, size_t from, size_t to, F done, double seconds) {
  const auto end = Steady::now() + std::chrono::duration<double>(seconds);
  while (Steady::now() < end) {
    for (size_t i = from; i < to; ++i) {
      Drain(clients[i], [&](const TransportEvent& ev) {
        auto d = DecodeServer(ev.data);
        if (d.message && std::holds_alternative<JoinComplete>(*d.message)) clients[i].joined = true;
        if (d.message)
          if (const auto* j = std::get_if<RoomJoined>(&*d.message)) clients[i].view = (uint32_t{j->localActor} << kViewActorShift) | 1;
      });
      clients[i].t->Flush();
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void Relay_Ours(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::string error;
    auto transport = EnetServerTransport::Listen("127.0.0.1", 0, rooms * 3 + 16, error);
    if (!transport) { state.SkipWithError(error.c_str()); return; }
    WallClock clock;
    server::LocalDirectory directory(1);
    server::ServerSettings settings;
    settings.contract.templates.insert("PlayerCharacter");
    settings.address = {"127.0.0.1", transport->port()};
    server::RoomServer roomServer(*transport, clock, directory, settings);
    ServerThread st;
    st.Start([&] { roomServer.Step(); transport->Wait(0.002); });

    // Connected in groups of 100, as arrivals are spread in play (a burst of thousands of handshakes
    // overflows the socket's receive buffer, and ENet's resends would outlast the 2 s hello rule).
    std::vector<Client> clients;
    for (int first = 0; first < rooms * 3; first += 100) {
      std::vector<Client> group(std::min(100, rooms * 3 - first));
      if (!ConnectAll(group, transport->port(), true)) { st.Stop(); state.SkipWithError("clients did not connect"); return; }
      for (auto& c : group) clients.push_back(std::move(c));
    }
    // Every room's creator; then the joiners (random joins fill the fullest room
    // first, so each room takes the next two). Every client is serviced while waiting (ENet drops
    // peers that go quiet).
    for (int r = 0; r < rooms; ++r) clients[r * 3].t->Send(0, Channel::Reliable, Encode(CreateRoom{3, true}));
    const auto joined = [&](int k) {
      return [&, k] {
        for (int r = 0; r < rooms; ++r)
          for (int j = 0; j <= k; ++j)
            if (!clients[r * 3 + j].joined) return false;
        return true;
      };
    };
    bool ok = ServiceUntil(clients, 0, clients.size(), joined(0), 20);
    for (int k = 1; k < 3 && ok; ++k) {
      for (int r = 0; r < rooms; ++r) clients[r * 3 + k].t->Send(0, Channel::Reliable, Encode(JoinRandom{}));
      ok = ServiceUntil(clients, 0, clients.size(), joined(k), 20);
    }
    for (auto& c : clients) c.t->Send(0, Channel::Reliable, Encode(Instantiate{c.view, "PlayerCharacter", false, {}, {}}));
    ServiceUntil(clients, 0, clients.size(), [] { return false; }, 0.3);

    uint64_t sent = 0;
    auto lat = StreamAll(
        clients,
        [](const std::vector<uint8_t>& data) -> int64_t {
          auto d = DecodeServer(data);
          if (!d.message) return -1;
          const auto* s = std::get_if<StreamEvent>(&*d.message);
          if (!s || !s->updates[0].state.ints || s->updates[0].state.ints->size() < 2) return -1;
          return StampOf(*s->updates[0].state.ints);
        },
        [](Client& c, int64_t now) { return StreamPacket(c.view, now); }, st.measuring, sent);
    st.Stop();
    Report(state, std::move(lat), st.cpu, st.wall, sent);
    state.counters["refused"] = static_cast<double>(roomServer.stats().refused + roomServer.stats().overBudget);
    state.counters["dropped"] = static_cast<double>(roomServer.stats().dropped);
  }
}

void Relay_RawEnet(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ENetAddress addr{};
    addr.host = ENET_HOST_ANY;
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = 0;
    enet_initialize();
    ENetHost* host = enet_host_create(&addr, rooms * 3 + 16, 2, 0, 0);
    if (!host) { state.SkipWithError("no host"); return; }
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    // Peers join rooms of three in connection order; each packet goes to the room's other two.
    std::vector<std::vector<ENetPeer*>> roomPeers;
    ServerThread st;
    st.Start([&] {
      ENetEvent e;
      int got = enet_host_service(host, &e, 2);
      while (got > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
          if (roomPeers.empty() || roomPeers.back().size() == 3) roomPeers.emplace_back();
          roomPeers.back().push_back(e.peer);
          e.peer->data = reinterpret_cast<void*>(roomPeers.size());
        } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          const auto room = reinterpret_cast<size_t>(e.peer->data) - 1;
          for (ENetPeer* p : roomPeers[room])
            if (p != e.peer)
              enet_peer_send(p, 1, enet_packet_create(e.packet->data, e.packet->dataLength, 0));
          enet_packet_destroy(e.packet);
        }
        got = enet_host_service(host, &e, 0);
      }
      enet_host_flush(host);
    });
    std::vector<Client> clients(rooms * 3);
    // Connect one at a time so rooms are consecutive triples.
    for (size_t i = 0; i < clients.size(); ++i) {
      std::vector<Client> one(1);
      if (!ConnectAll(one, bound.port, false)) { st.Stop(); state.SkipWithError("clients did not connect"); return; }
      clients[i] = std::move(one[0]);
    }
    uint64_t sent = 0;
    auto lat = StreamAll(
        clients,
        [](const std::vector<uint8_t>& data) -> int64_t {
          if (data.size() < 8) return -1;
          int64_t stamp;
          std::memcpy(&stamp, data.data(), 8);
          return stamp;
        },
        [](Client&, int64_t now) {
          Bytes b(kUpdateBytes, 0);
          std::memcpy(b.data(), &now, 8);
          return b;
        },
        st.measuring, sent);
    st.Stop();
    clients.clear();
    enet_host_destroy(host);
    Report(state, std::move(lat), st.cpu, st.wall, sent);
  }
}

}  // namespace

BENCHMARK(Relay_Ours)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(Relay_RawEnet)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
