// ashgrave-server: the dedicated room server. Rooms on UDP --port; its HTTP side (remote
// configuration, analytics, accounts) shares the port number on TCP unless --http-port says
// otherwise. Logs on stderr; SIGINT/SIGTERM close every room and exit within 2 s.
// `ashgrave-server events` summarises the stored analytics events.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <spdlog/sinks/stdout_color_sinks.h>

#include "engine/core/log.h"
#include "server/embedded_server.h"
#include "server/http/events_command.h"
#include "server/http/http_service.h"
#include "server/redis_directory.h"
#include "server/room_server.h"
#include "services/net/client.h"
#include "services/net/enet_transport.h"

namespace fs = std::filesystem;

namespace {

// The only state shared with the signal handler. main hands it to RunServerLoop, and nothing in
// this file sets it back to false.
std::atomic<bool> gStop{false};

// Stores the flag and does nothing else, because logging, locking or closing sockets is not
// allowed inside a signal handler; main does that work once the loop has returned.
void OnSignal(int) { gStop = true; }

// data/net-contract.json: $ASH_DATA_DIR, else the first data/ folder holding it from the
// executable's folder upwards, else ./data.
std::string DefaultContractPath() {
  const char* name = "net-contract.json";
  // An empty ASH_DATA_DIR counts as unset. A set one wins without a look at the disk, so a wrong
  // folder shows up only when main fails to load the contract.
  if (const char* env = std::getenv("ASH_DATA_DIR"); env && *env) return (fs::path(env) / name).string();
  std::error_code ec;
  // Linux's link to the running executable. Where it cannot be read, ec is set and the search
  // falls through to ./data.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      // For /opt/ash/bin/server this tries /opt/ash/bin/data, /opt/ash/data, /opt/data and /data
      // in turn. The ec overload does not throw, so a folder that cannot be read counts as a miss.
      if (fs::exists(dir / "data" / name, ec)) return (dir / "data" / name).string();
      // The parent of "/" is "/" itself, so dir would never become empty and the loop would not
      // end without this.
      if (dir == dir.root_path()) break;
    }
  return (fs::path("data") / name).string();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ash;
  CLI::App app{"ashgrave-server: the online room server"};
  uint16_t port = net::kDefaultPort;
  // -1 stands for "not given"; any value from 0 up overrides the shared port number.
  int httpPort = -1;
  std::string bind = "0.0.0.0";
  std::string advertise = "127.0.0.1";
  std::string dataDir;
  std::string redis;
  std::string contractPath = DefaultContractPath();
  std::string gameVersion = server::ServerSettings{}.gameVersion;
  size_t maxPeers = 4000;
  bool verbose = false;
  app.add_option("--port", port, "UDP port of the rooms (default 27960)");
  app.add_option("--http-port", httpPort, "TCP port of the HTTP side: remote configuration, analytics, accounts "
                                          "(default: the same number as --port)");
  std::string configPath, tlsCert, tlsKey, since;
  app.add_option("--config", configPath, "JSON file of the remote values served on GET /v1/config");
  app.add_option("--tls-cert", tlsCert, "PEM certificate: the HTTP side speaks HTTPS (with --tls-key)");
  app.add_option("--tls-key", tlsKey, "PEM private key of --tls-cert");
  auto* eventsCmd = app.add_subcommand("events", "Count the stored analytics events per event name");
  // Writes the same variable as the server's own --data-dir, so the folder may come before or
  // after the word "events".
  eventsCmd->add_option("--data-dir", dataDir, "the server's data directory");
  eventsCmd->add_option("--since", since, "only events received since T (Unix seconds or a UTC date/time)");
  app.add_option("--bind", bind, "address to listen on (default 0.0.0.0, every interface)");
  app.add_option("--advertise", advertise, "host name clients of other servers of the fleet reach this one by, for "
                                           "redirects (default 127.0.0.1)");
  app.add_option("--data-dir", dataDir, "where the server keeps what it stores (created when missing)");
  app.add_option("--redis", redis, "HOST:PORT of the Redis room directory shared by a fleet (default: rooms of "
                                   "this process only)");
  app.add_option("--contract", contractPath, "the game's network contract (templates and calls)");
  app.add_option("--game-version", gameVersion, "the game version this server plays (others are refused)");
  app.add_option("--max-peers", maxPeers, "connections at most (default 4000)")->check(CLI::Range(1, 4095));
  app.add_flag("--verbose", verbose, "log every strike and refusal");
  // Returns from main on a bad option and also on --help, so nothing below runs in either case.
  CLI11_PARSE(app, argc, argv);
  spdlog::set_default_logger(spdlog::stderr_color_mt("server"));
  if (verbose) spdlog::set_level(spdlog::level::debug);
  // Leaves before the contract is read or a port is opened: the summary needs only the store.
  if (*eventsCmd) return server::http::RunEventsCommand(server::http::ServerStorePath(dataDir), since);

  std::string error;
  server::http::HttpSettings http;
  // A --config that does not load stops the start with code 2 rather than leaving the server up
  // without the values asked for.
  if (!configPath.empty()) {
    auto values = server::http::RemoteValues::Load(configPath, error);
    if (!values) {
      log::error("ashgrave-server: --config {}", error);
      return 2;
    }
    http.values = std::move(*values);
  }
  http.tlsCert = tlsCert;
  http.tlsKey = tlsKey;
  const auto contract = net::Contract::Load(contractPath, error);
  if (!contract) {
    log::error("ashgrave-server: {}", error);
    return 2;
  }
  if (!dataDir.empty()) {
    std::error_code ec;
    // A folder that already exists is no error here; ec is set only when the path cannot be made a
    // directory.
    fs::create_directories(dataDir, ec);
    if (ec) {
      log::error("ashgrave-server: --data-dir {}: {}", dataDir, ec.message());
      return 2;
    }
  }
  // Opened before the settings and the HTTP side are filled in, because both take their port
  // number from the transport.
  auto transport = net::EnetServerTransport::Listen(bind, port, maxPeers, error);
  if (!transport) {
    log::error("ashgrave-server: {}", error);
    return 2;
  }
  server::ServerSettings settings;
  settings.gameVersion = gameVersion;
  settings.contract = *contract;
  settings.address = {advertise, transport->port()};

  std::unique_ptr<server::RoomDirectory> directory;
  if (redis.empty()) {
    directory = std::make_unique<server::LocalDirectory>();
  } else {
    auto r = server::RedisDirectory::Connect(redis, gameVersion, error);
    if (!r) {
      log::error("ashgrave-server: --redis {}: {}", redis, error);
      return 2;
    }
    directory = std::move(r);
  }

  // The same path function as the events command uses, so equal --data-dir values lead both to the
  // same store.
  http.storePath = server::http::ServerStorePath(dataDir);
  // UDP and TCP ports are separate spaces, so both sides can hold 27960 at once. With --http-port
  // 8080 the rooms stay on 27960 and HTTP takes 8080.
  const uint16_t tcpPort = httpPort >= 0 ? uint16_t(httpPort) : transport->port();
  auto httpService = server::http::HttpService::Start(std::move(http), bind, tcpPort, error);
  if (!httpService) {
    log::error("ashgrave-server: {}", error);
    return 2;
  }

  // Installed once start-up has succeeded; from here a signal ends the loop in order instead of
  // ending the process on the spot.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  WallClock clock;
  // Declared after the transport, clock and directory it works on, so it is destroyed before them.
  server::RoomServer roomServer(*transport, clock, *directory, settings);
  log::info("ashgrave-server: rooms on UDP {}:{} (game version {}, {} templates, {} calls{}); {} on TCP {}",
            bind, transport->port(), gameVersion, contract->templates.size(), contract->calls.size(),
            redis.empty() ? "" : ", directory " + redis, httpService->tls() ? "HTTPS" : "HTTP", httpService->port());
  if (!httpService->tls() && bind != "127.0.0.1" && bind != "::1")
    log::warn("ashgrave-server: HTTP without TLS on {}: accounts answer loopback only; use --tls-cert/--tls-key "
              "or a TLS proxy on this host", bind);
  // Holds main until gStop is set. The HTTP side is stopped only after the rooms' loop has
  // returned.
  server::RunServerLoop(roomServer, *transport, gStop);
  httpService->Stop();
  log::info("ashgrave-server: stopped");
  return 0;
}
