#pragma once
// The room directory of a fleet, in Redis: every server process publishes its rooms there, and a
// random join on any process reserves a seat in any of them. Reservation and claim are Lua scripts,
// so each runs atomically inside Redis: two joins racing for the last seat cannot both get it.
// Expiry uses Redis's own clock (TIME), the one clock all processes share.
//
// Keys (prefix "ashgrave:<game version>:"): room:<name> hash {host, port, max, players, order}, expiring
// kRoomTtlSeconds after its server last kept it alive; tickets:<name>
// sorted set ticket -> expiry (seconds); open: set of open room names; order, roomseq: counters.
// Every value reaches Redis as a separate argument (never spliced into a command or script).
//
// Calls block for one round trip (~0.1 ms on a local network); they happen on joins, creates and
// leaves only, never per stream packet. When Redis is unreachable: reservations find nothing (the
// client creates a room), creates fail with a clear reason, and the connection is retried on the
// next call.
#include <memory>
#include <random>
#include <string>

#include "server/room_directory.h"

struct redisContext;

namespace ash::server {

class RedisDirectory final : public RoomDirectory {
 public:
  // `address` is HOST:PORT. Rooms are listed per game version (servers of two versions, as during
  // a rolling upgrade, never send players to each other). Null with `error` set when Redis cannot
  // be reached.
  static std::unique_ptr<RedisDirectory> Connect(const std::string& address, const std::string& gameVersion,
                                                 std::string& error);
  ~RedisDirectory() override;

  bool Open(const std::string& room, const ServerAddress& server, int maxPlayers) override;
  void Close(const std::string& room) override;
  void SetOpen(const std::string& room, bool open) override;
  void Left(const std::string& room) override;
  std::optional<Reservation> Reserve(double now) override;
  bool Claim(const std::string& room, const std::string& ticket, double now) override;
  std::string NewRoomName() override;
  void KeepAlive(const std::vector<std::string>& rooms) override;

 private:
  RedisDirectory() = default;
  bool Reconnect();
  // Runs a command given as separate arguments; null reply on failure (logged).
  struct Reply;
  std::unique_ptr<Reply> Run(const std::vector<std::string>& args);
  std::string host_;
  std::string prefix_;  // "ashgrave:<game version>:"
  int port_ = 0;
  redisContext* ctx_ = nullptr;
  std::mt19937_64 rng_{std::random_device{}()};
};

}  // namespace ash::server
