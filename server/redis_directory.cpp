/*
 * Implements the room directory as small Lua scripts run with EVAL, plus a few plain commands,
 * over one blocking connection. The room calls pass their arguments as strings to Run, which sends
 * them, reconnects once when the link has broken and returns the reply or null. Players are
 * counted in a hash and pending reservations in a sorted set; Reserve adds a ticket there and
 * Claim trades it for a player. Open has to come first, because Claim, Left and SetOpen leave the
 * player count and the open set alone when the hash is missing.
 */
#include "server/redis_directory.h"

#include <hiredis/hiredis.h>

#include <vector>

#include "engine/core/log.h"

namespace ash::server {

namespace {

// Leaves the key prefix in P and Redis time in now, as seconds with a fraction: a TIME reply of
// 1700 and 250000 gives 1700.25. The trailing space separates it from the script text that
// follows.
constexpr const char* kNowLua =
    "local P = ARGV[1] local t = redis.call('TIME') local now = tonumber(t[1]) + tonumber(t[2]) / 1000000 ";

// The creator is counted from the start (players 1), and the INCR value records the creation order
// used for ties. Tickets left under the same name are deleted, as they would take up seats in the
// new room.
const std::string kOpenLua = std::string(kNowLua) +
    "local key = P .. 'room:' .. ARGV[2] "
    "redis.call('HSET', key, 'host', ARGV[3], 'port', ARGV[4], 'max', ARGV[5], 'players', 1, "
    "  'order', redis.call('INCR', P .. 'order')) "
    "redis.call('EXPIRE', key, ARGV[6]) "
    "redis.call('DEL', P .. 'tickets:' .. ARGV[2]) "
    "redis.call('SADD', P .. 'open', ARGV[2]) return 1";

// Picks the fullest room with a free seat. With max 4, a room of 2 players and 1 live ticket
// counts 3 and beats a room of 2; at 4 it is passed over. Equal counts go to the lower order.
// Names whose hash has expired are removed on the way, since the open set has no expiry of its
// own. Without a match the script returns false, which arrives as a nil reply.
const std::string kReserveLua = std::string(kNowLua) +
    "local best, bestSeats, bestOrder = nil, -1, 0 "
    "for _, name in ipairs(redis.call('SMEMBERS', P .. 'open')) do "
    "  local r = redis.call('HMGET', P .. 'room:' .. name, 'players', 'max', 'order') "
    "  if r[1] and r[2] then "
    "    local tk = P .. 'tickets:' .. name "
    "    redis.call('ZREMRANGEBYSCORE', tk, '-inf', now) "
    "    local seats = tonumber(r[1]) + redis.call('ZCARD', tk) "
    "    local order = tonumber(r[3]) "
    "    if seats < tonumber(r[2]) and (seats > bestSeats or (seats == bestSeats and order < bestOrder)) then "
    "      best, bestSeats, bestOrder = name, seats, order end "
    "  else redis.call('SREM', P .. 'open', name) end "
    "end "
    "if not best then return false end "
    "redis.call('ZADD', P .. 'tickets:' .. best, now + tonumber(ARGV[3]), ARGV[2]) "
    "local h = redis.call('HMGET', P .. 'room:' .. best, 'host', 'port') "
    "return {best, h[1], h[2]}";

// The ticket goes and the player comes in one script, so the seat count stays the same. The EXISTS
// test keeps HINCRBY from creating a hash that holds just a player count and does not expire.
const std::string kClaimLua = std::string(kNowLua) +
    "local tk = P .. 'tickets:' .. ARGV[2] "
    "redis.call('ZREMRANGEBYSCORE', tk, '-inf', now) "
    "if redis.call('ZREM', tk, ARGV[3]) == 1 and redis.call('EXISTS', P .. 'room:' .. ARGV[2]) == 1 then "
    "  redis.call('HINCRBY', P .. 'room:' .. ARGV[2], 'players', 1) return 1 end "
    "return 0";

// The test for more than 0 keeps a repeated leave from making the count negative, which would
// offer more seats than the room has.
const std::string kLeftLua =
    "local P = ARGV[1] local key = P .. 'room:' .. ARGV[2] "
    "if redis.call('EXISTS', key) == 1 and tonumber(redis.call('HGET', key, 'players')) > 0 then "
    "  redis.call('HINCRBY', key, 'players', -1) end return 1";

const std::string kCloseLua =
    "local P = ARGV[1] redis.call('DEL', P .. 'room:' .. ARGV[2], P .. 'tickets:' .. ARGV[2]) "
    "redis.call('SREM', P .. 'open', ARGV[2]) return 1";

const std::string kSetOpenLua =
    "local P = ARGV[1] if redis.call('EXISTS', P .. 'room:' .. ARGV[2]) == 0 then return 0 end "
    "if ARGV[3] == '1' then redis.call('SADD', P .. 'open', ARGV[2]) "
    "else redis.call('SREM', P .. 'open', ARGV[2]) end return 1";

}  // namespace

struct RedisDirectory::Reply {
  redisReply* r = nullptr;
  ~Reply() {
    if (r) freeReplyObject(r);
  }
};

std::unique_ptr<RedisDirectory> RedisDirectory::Connect(const std::string& address, const std::string& gameVersion,
                                                       std::string& error) {
  const auto colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    error = "must be HOST:PORT";
    return nullptr;
  }
  std::unique_ptr<RedisDirectory> d(new RedisDirectory());
  d->host_ = address.substr(0, colon);
  d->prefix_ = "ashgrave:" + gameVersion + ":";
  try {
    d->port_ = std::stoi(address.substr(colon + 1));
  } catch (...) {
    error = "must be HOST:PORT";
    return nullptr;
  }
  if (!d->Reconnect()) {
    error = "cannot reach Redis at " + address;
    return nullptr;
  }
  auto pong = d->Run({"PING"});
  if (!pong) {
    error = "Redis at " + address + " does not answer";
    return nullptr;
  }
  return d;
}

RedisDirectory::~RedisDirectory() {
  if (ctx_) redisFree(ctx_);
}

// Leaves ctx_ null on failure, which is how Run knows to connect again on the next call. The
// one-second limit covers connecting and, through redisSetTimeout, waiting for a reply.
bool RedisDirectory::Reconnect() {
  if (ctx_) redisFree(ctx_);
  const timeval timeout{1, 0};
  ctx_ = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (!ctx_ || ctx_->err) {
    log::warn("server: Redis {}:{}: {}", host_, port_, ctx_ ? ctx_->errstr : "out of memory");
    if (ctx_) redisFree(ctx_);
    ctx_ = nullptr;
    return false;
  }
  redisSetTimeout(ctx_, timeout);
  return true;
}

std::unique_ptr<RedisDirectory::Reply> RedisDirectory::Run(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const std::string& a : args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ctx_ && !Reconnect()) return nullptr;
    auto* r = static_cast<redisReply*>(redisCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data()));
    // hiredis does not allow a context to be reused after an error, so it is freed and the second
    // pass opens another.
    if (!r) {  // the connection broke: one fresh try
      log::warn("server: Redis: {}", ctx_->errstr);
      redisFree(ctx_);
      ctx_ = nullptr;
      continue;
    }
    auto reply = std::make_unique<Reply>();
    reply->r = r;
    if (r->type == REDIS_REPLY_ERROR) {
      log::error("server: Redis refused {}: {}", args[0], std::string(r->str, r->len));
      return nullptr;
    }
    return reply;
  }
  return nullptr;
}

bool RedisDirectory::Open(const std::string& room, const ServerAddress& server, int maxPlayers) {
  return Run({"EVAL", kOpenLua, "0", prefix_, room, server.host, std::to_string(server.port), std::to_string(maxPlayers),
              std::to_string(kRoomTtlSeconds)}) != nullptr;
}

void RedisDirectory::Close(const std::string& room) { Run({"EVAL", kCloseLua, "0", prefix_, room}); }

void RedisDirectory::SetOpen(const std::string& room, bool open) {
  Run({"EVAL", kSetOpenLua, "0", prefix_, room, open ? "1" : "0"});
}

void RedisDirectory::Left(const std::string& room) { Run({"EVAL", kLeftLua, "0", prefix_, room}); }

// The caller's clock is ignored, as the script uses Redis time. The ticket of 24 hex digits is
// made here and returned once the script has stored it.
std::optional<Reservation> RedisDirectory::Reserve(double) {
  const std::string ticket = RandomHex(rng_, 12);
  auto reply = Run({"EVAL", kReserveLua, "0", prefix_, ticket, std::to_string(kTicketSeconds)});
  if (!reply || reply->r->type != REDIS_REPLY_ARRAY || reply->r->elements != 3) return std::nullopt;
  const auto str = [&](size_t i) {
    const redisReply* e = reply->r->element[i];
    return e->type == REDIS_REPLY_STRING ? std::string(e->str, e->len) : std::string();
  };
  Reservation res{str(0), {str(1), 0}, ticket};
  try {
    res.server.port = static_cast<uint16_t>(std::stoi(str(2)));
  } catch (...) {
    return std::nullopt;
  }
  return res;
}

bool RedisDirectory::Claim(const std::string& room, const std::string& ticket, double) {
  auto reply = Run({"EVAL", kClaimLua, "0", prefix_, room, ticket});
  return reply && reply->r->type == REDIS_REPLY_INTEGER && reply->r->integer == 1;
}

void RedisDirectory::KeepAlive(const std::vector<std::string>& rooms) {
  // EXPIRE sets the time left back to 30 s and does nothing for a key that is gone. With a call
  // every 10 s, one lost call does not end a room.
  for (const std::string& room : rooms) Run({"EXPIRE", prefix_ + "room:" + room, std::to_string(kRoomTtlSeconds)});
}

std::string RedisDirectory::NewRoomName() {
  auto reply = Run({"INCR", prefix_ + "roomseq"});
  const long long n = reply && reply->r->type == REDIS_REPLY_INTEGER ? reply->r->integer : 0;
  return "room-" + std::to_string(n) + "-" + RandomHex(rng_, 3);
}

}  // namespace ash::server
