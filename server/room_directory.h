#pragma once
// Where "join a random open room" looks for a seat. Every server process publishes its rooms here;
// a join reserves a seat atomically (no race lets more players into a room than it has seats) and
// gets a ticket that the room's own server claims when the player arrives. A reservation that is
// not claimed within kTicketSeconds gives its seat back.
//
// Seats of a room = players in it + live reservations; a room takes reservations while it is open
// and has a free seat. The in-process directory serves one server; the Redis one (redis_directory.h)
// is shared by a fleet.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace ash::server {

constexpr double kTicketSeconds = 10;

struct ServerAddress {
  std::string host;  // as clients reach it
  uint16_t port = 0;
  bool operator==(const ServerAddress&) const = default;
};

struct Reservation {
  std::string room;
  ServerAddress server;
  std::string ticket;
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // A room created on `server` with its creator in it (1 player). False when the directory failed.
  virtual bool Open(const std::string& room, const ServerAddress& server, int maxPlayers) = 0;
  // The room is gone (its last player left or its server stopped).
  virtual void Close(const std::string& room) = 0;
  virtual void SetOpen(const std::string& room, bool open) = 0;
  // A player left a room (a seat is free again).
  virtual void Left(const std::string& room) = 0;
  // A seat in an open room with a free seat, the fullest first (rooms fill before new ones start);
  // nothing when no room has one. `now`: seconds of the caller's clock, for expiry.
  virtual std::optional<Reservation> Reserve(double now) = 0;
  // Turns a reservation into a player of `room`; false when the ticket is unknown or expired.
  virtual bool Claim(const std::string& room, const std::string& ticket, double now) = 0;
  // A fleet-unique room name.
  virtual std::string NewRoomName() = 0;
  // The rooms this server still holds; called every kKeepAliveSeconds. A shared directory forgets
  // a room not kept alive for kRoomTtlSeconds (its server died), so no join is sent there.
  virtual void KeepAlive(const std::vector<std::string>& rooms) { (void)rooms; }
};

constexpr double kKeepAliveSeconds = 10;
constexpr int kRoomTtlSeconds = 30;

// For one server process: all in memory, atomic because the server is single-threaded.
class LocalDirectory final : public RoomDirectory {
 public:
  explicit LocalDirectory(uint64_t seed = 0);
  bool Open(const std::string& room, const ServerAddress& server, int maxPlayers) override;
  void Close(const std::string& room) override;
  void SetOpen(const std::string& room, bool open) override;
  void Left(const std::string& room) override;
  std::optional<Reservation> Reserve(double now) override;
  bool Claim(const std::string& room, const std::string& ticket, double now) override;
  std::string NewRoomName() override;

 private:
  struct Entry {
    ServerAddress server;
    int maxPlayers = 0;
    int players = 0;
    bool open = true;
    uint64_t order = 0;                      // creation order: ties go to the oldest room
    std::map<std::string, double> tickets;   // ticket -> expiry (seconds)
  };
  void Expire(Entry& e, double now);
  std::map<std::string, Entry> rooms_;
  uint64_t nextOrder_ = 0;
  std::mt19937_64 rng_;
  uint64_t nextName_ = 1;
};

std::string RandomHex(std::mt19937_64& rng, int bytes);

}  // namespace ash::server
