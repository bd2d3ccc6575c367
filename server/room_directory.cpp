/*
 * Keeps the rooms and their tickets in memory for one process. Reserve turns a free seat into a
 * ticket with an expiry, Claim turns that ticket into a player, and Left takes a player off again.
 * Expired tickets are swept when Reserve or Claim looks at a room, so no timer is needed, but the
 * now values must come from one clock.
 */
#include "server/room_directory.h"

namespace ash::server {

std::string RandomHex(std::mt19937_64& rng, int bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < bytes; ++i) {
    const auto b = static_cast<uint8_t>(rng());
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

LocalDirectory::LocalDirectory(uint64_t seed) : rng_(seed ? seed : std::random_device{}()) {}

bool LocalDirectory::Open(const std::string& room, const ServerAddress& server, int maxPlayers) {
  Entry& e = rooms_[room];
  e = Entry{server, maxPlayers, 1, true, nextOrder_++, {}};
  return true;
}

void LocalDirectory::Close(const std::string& room) { rooms_.erase(room); }

void LocalDirectory::SetOpen(const std::string& room, bool open) {
  if (auto it = rooms_.find(room); it != rooms_.end()) it->second.open = open;
}

void LocalDirectory::Left(const std::string& room) {
  if (auto it = rooms_.find(room); it != rooms_.end() && it->second.players > 0) --it->second.players;
}

void LocalDirectory::Expire(Entry& e, double now) {
  // A ticket reserved at 100 expires at 110: it is valid at 109.9 and gone at 110.
  std::erase_if(e.tickets, [now](const auto& t) { return t.second <= now; });
}

std::optional<Reservation> LocalDirectory::Reserve(double now) {
  Entry* best = nullptr;
  const std::string* bestName = nullptr;
  int bestSeats = -1;
  for (auto& [name, e] : rooms_) {
    Expire(e, now);
    const int seats = e.players + static_cast<int>(e.tickets.size());
    if (!e.open || seats >= e.maxPlayers) continue;
    // bestSeats starts at -1, so the first usable room passes the left test and best is set before
    // its order is read. A room with 3 seats taken beats one with 2, and equal counts go to the
    // lower order.
    if (seats > bestSeats || (seats == bestSeats && e.order < best->order)) {
      best = &e;
      bestName = &name;
      bestSeats = seats;
    }
  }
  if (!best) return std::nullopt;
  std::string ticket = RandomHex(rng_, 12);
  best->tickets[ticket] = now + kTicketSeconds;
  return Reservation{*bestName, best->server, ticket};
}

bool LocalDirectory::Claim(const std::string& room, const std::string& ticket, double now) {
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return false;
  Expire(it->second, now);
  if (it->second.tickets.erase(ticket) == 0) return false;
  ++it->second.players;
  return true;
}

std::string LocalDirectory::NewRoomName() { return "room-" + std::to_string(nextName_++) + "-" + RandomHex(rng_, 3); }

}  // namespace ash::server
