/*
 * Turns client and server messages into bytes and back. A message is one id byte, taken from the
 * record's position in its variant, followed by the record's fields. A single Fields template per
 * record lists those fields in wire order and runs with either Writer or Reader, so both
 * directions share one layout. Decoding checks size and id, builds an empty record, lets Reader
 * fill it and hands it out only if nothing failed and no bytes are left over. ScanStream checks a
 * stream batch in the same way but keeps only its view ids.
 */
#include "services/net/protocol.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace ash::net {

// This number is also the tag byte on the wire, so the order of Value's alternatives must match
// the ValueType numbers. The first alternative gives 1.
ValueType TypeOf(const Value& v) { return static_cast<ValueType>(v.index() + 1); }

const char* TypeName(ValueType t) {
  switch (t) {
    case ValueType::Int: return "int";
    case ValueType::Double: return "double";
    case ValueType::String: return "string";
    case ValueType::Bool: return "bool";
  }
  return "?";
}

// Goes through TypeName, so the two directions cannot disagree. The match is exact: "int" is
// found, "Int" is not.
std::optional<ValueType> ParseTypeName(std::string_view s) {
  for (ValueType t : {ValueType::Int, ValueType::Double, ValueType::String, ValueType::Bool})
    if (s == TypeName(t)) return t;
  return std::nullopt;
}

namespace {

// ---- writer: appends; never fails (records are built by our own code within the caps) ----------
class Writer {
 public:
  static constexpr bool kReading = false;
  Bytes out;

  void u8(const uint8_t& v) { out.push_back(v); }
  void u16(const uint16_t& v) { Put(v); }
  void u32(const uint32_t& v) { Put(v); }
  void i32(const int32_t& v) { Put(static_cast<uint32_t>(v)); }
  void f32(const float& v) { Put(std::bit_cast<uint32_t>(v)); }
  void f64(const double& v) { Put(std::bit_cast<uint64_t>(v)); }
  void boolean(const bool& v) { out.push_back(v ? 1 : 0); }
  // The unnamed flag does nothing here; it lets Fields make the same call on Writer and Reader.
  void name(const std::string& s, bool = false) { str(s, kMaxNameBytes); }
  void text(const std::string& s) { str(s, kMaxReasonBytes); }
  // Writes a two-byte length and then the bytes. A string over the cap is cut to its first `cap`
  // bytes, with the length to match, so the result passes the reader's cap check.
  void str(const std::string& s, size_t cap) {
    const size_t n = std::min(s.size(), cap);
    u16(static_cast<uint16_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
  template <class E>
  void enum8(const E& e) { out.push_back(static_cast<uint8_t>(e)); }
  void value(const Value& v) {
    out.push_back(static_cast<uint8_t>(TypeOf(v)));
    std::visit([this](const auto& x) {
      using T = std::decay_t<decltype(x)>;
      if constexpr (std::is_same_v<T, int32_t>) i32(x);
      else if constexpr (std::is_same_v<T, double>) f64(x);
      else if constexpr (std::is_same_v<T, std::string>) str(x, kMaxStringValueBytes);
      else boolean(x);
    }, v);
  }
  void props(const Properties& p) {
    // The count is a single byte, and the reader refuses more than kMaxProperties, so the caller
    // must keep the map within that cap.
    u8(static_cast<uint8_t>(p.size()));
    for (const auto& [k, v] : p) { name(k); value(v); }
  }
  void args(const Args& a) {
    u8(static_cast<uint8_t>(a.size()));
    for (const Value& v : a) value(v);
  }
  void vec3(const Vec3& v) { f32(v.x); f32(v.y); f32(v.z); }
  void quat(const Quat& q) { f32(q.x); f32(q.y); f32(q.z); f32(q.w); }
  void updates(const std::vector<ViewUpdate>& us) {
    u8(static_cast<uint8_t>(us.size()));
    for (const ViewUpdate& u : us) {
      u32(u.view);
      const StreamState& s = u.state;
      // One bit per optional part: 1 for ints, 2 for the transform, 4 for the animator. An update
      // with ints and animator has flags 5, and the parts follow in that bit order. An update with
      // no part gives 0, which the reader refuses.
      u8(static_cast<uint8_t>((s.ints ? 1 : 0) | (s.transform ? 2 : 0) | (s.animator ? 4 : 0)));
      if (s.ints) {
        u8(static_cast<uint8_t>(s.ints->size()));
        for (int32_t v : *s.ints) i32(v);
      }
      if (s.transform) { vec3(s.transform->first); quat(s.transform->second); }
      if (s.animator) {
        i32(s.animator->state);
        f32(s.animator->normalizedTime);
        u8(static_cast<uint8_t>(s.animator->params.size()));
        for (float f : s.animator->params) f32(f);
      }
    }
  }

 private:
  template <class T>
  void Put(T v) {
    // Lowest byte first whatever the machine's own order: the u16 0x1234 is written as 34 12, and
    // the float 1.0, whose bits are 0x3F800000, as 00 00 80 3F.
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

// ---- reader: bounds-checked, sticky failure ---------------------------------------------------
class Reader {
 public:
  static constexpr bool kReading = true;
  explicit Reader(std::span<const uint8_t> b) : b_(b) {}
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  size_t pos() const { return pos_; }
  bool atEnd() const { return pos_ == b_.size(); }

  void Fail(const std::string& why) {
    // Only the first failure is kept, since later ones are usually its consequences. The position
    // counts from the byte after the message id, because the reader is given the message without
    // it.
    if (error_.empty()) error_ = why + " (at byte " + std::to_string(pos_) + ")";
  }

  void u8(uint8_t& v) { v = static_cast<uint8_t>(Get(1, "u8")); }
  void u16(uint16_t& v) { v = static_cast<uint16_t>(Get(2, "u16")); }
  void u32(uint32_t& v) { v = static_cast<uint32_t>(Get(4, "u32")); }
  void i32(int32_t& v) { v = static_cast<int32_t>(static_cast<uint32_t>(Get(4, "i32"))); }
  void f32(float& v) {
    v = std::bit_cast<float>(static_cast<uint32_t>(Get(4, "float")));
    // NaN and infinities are refused here, so no decoded record holds one.
    if (!std::isfinite(v)) { Fail("float is not finite"); v = 0; }
  }
  void f64(double& v) {
    v = std::bit_cast<double>(Get(8, "double"));
    if (!std::isfinite(v)) { Fail("double is not finite"); v = 0; }
  }
  void boolean(bool& v) {
    const uint64_t b = Get(1, "bool");
    // Only 0 and 1 are accepted, so each bool has one encoding.
    if (b > 1) Fail("bool byte is " + std::to_string(b));
    v = b == 1;
  }
  // Names are 1..kMaxNameBytes bytes (0 allowed where `allowEmpty`) with no control characters.
  void name(std::string& s, bool allowEmpty = false) {
    str(s, kMaxNameBytes);
    if (failed()) return;
    if (s.empty() && !allowEmpty) Fail("empty name");
    // The unsigned type matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative,
    // hence below 0x20, and be refused.
    for (unsigned char c : s)
      if (c < 0x20 || c == 0x7f) { Fail("control character in name"); break; }
  }
  void text(std::string& s) { str(s, kMaxReasonBytes); }
  void str(std::string& s, size_t cap) {
    uint16_t n = 0;
    u16(n);
    if (failed()) return;
    // Both checks come before the copy, so a false length can neither read past the end nor
    // allocate more than the cap. On failure `s` is left as it was.
    if (n > cap) { Fail("string of " + std::to_string(n) + " bytes over the cap of " + std::to_string(cap)); return; }
    if (b_.size() - pos_ < n) { Fail("truncated string"); return; }
    s.assign(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
  }
  template <class E>
  void enum8(E& e) {
    uint8_t v = 0;
    u8(v);
    // No range check is made here. A record that needs one does it after the read, as Rpc does for
    // its target.
    e = static_cast<E>(v);
  }
  void value(Value& v) {
    uint8_t tag = 0;
    u8(tag);
    switch (static_cast<ValueType>(tag)) {
      case ValueType::Int: { int32_t x = 0; i32(x); v = x; break; }
      case ValueType::Double: { double x = 0; f64(x); v = x; break; }
      case ValueType::String: { std::string x; str(x, kMaxStringValueBytes); v = std::move(x); break; }
      case ValueType::Bool: { bool x = false; boolean(x); v = x; break; }
      // A failed tag read leaves 0 and also lands here; the first error stays.
      default: if (!failed()) Fail("unknown value type " + std::to_string(tag));
    }
  }
  void props(Properties& p) {
    uint8_t n = 0;
    u8(n);
    if (n > kMaxProperties) { Fail(std::to_string(n) + " properties over the cap of " + std::to_string(kMaxProperties)); return; }
    // Stops at the first failure. A repeated key is an error too, so the order of entries can
    // never decide which value wins.
    for (uint8_t i = 0; i < n && !failed(); ++i) {
      std::string k;
      Value v;
      name(k);
      value(v);
      if (!failed() && !p.emplace(std::move(k), std::move(v)).second) Fail("property key repeated");
    }
  }
  void args(Args& a) {
    uint8_t n = 0;
    u8(n);
    if (n > kMaxArgs) { Fail(std::to_string(n) + " arguments over the cap of " + std::to_string(kMaxArgs)); return; }
    // The cap is checked before the resize, so the count byte cannot make the vector larger than
    // kMaxArgs. After a failure the loop still runs, but each read returns at once.
    a.resize(n);
    for (Value& v : a) value(v);
  }
  void vec3(Vec3& v) { f32(v.x); f32(v.y); f32(v.z); }
  void quat(Quat& q) { f32(q.x); f32(q.y); f32(q.z); f32(q.w); }
  // Checks a batch of view updates as updates() does, keeping only the view ids.
  void scanUpdates(std::vector<uint32_t>& views) {
    views.clear();
    uint8_t n = 0;
    u8(n);
    if (n == 0) { Fail("stream batch without views"); return; }
    if (n > kMaxStreamViews) { Fail(std::to_string(n) + " view updates over the cap of " + std::to_string(kMaxStreamViews)); return; }
    for (uint8_t i = 0; i < n && !failed(); ++i) {
      uint32_t view = 0;
      uint8_t flags = 0, c = 0;
      int32_t iv = 0;
      float f = 0;
      u32(view);
      u8(flags);
      // Bits above 4 have no known payload length, so the rest of the batch could not be located.
      // 0 is refused because the update would carry nothing.
      if (flags == 0 || flags > 7) { Fail("stream flags " + std::to_string(flags)); return; }
      if (flags & 1) {
        u8(c);
        if (c > kMaxStreamInts) { Fail(std::to_string(c) + " stream ints over the cap of " + std::to_string(kMaxStreamInts)); return; }
        for (uint8_t k = 0; k < c; ++k) i32(iv);
      }
      // Seven floats: three for the position and four for the rotation, as vec3 and quat read
      // them.
      if (flags & 2)
        for (int k = 0; k < 7; ++k) f32(f);
      if (flags & 4) {
        i32(iv);
        f32(f);
        u8(c);
        if (c > kMaxAnimParams) { Fail(std::to_string(c) + " animator parameters over the cap of " + std::to_string(kMaxAnimParams)); return; }
        for (uint8_t k = 0; k < c; ++k) f32(f);
      }
      views.push_back(view);
    }
  }
  void updates(std::vector<ViewUpdate>& us) {
    uint8_t n = 0;
    u8(n);
    if (n == 0) { Fail("stream batch without views"); return; }
    if (n > kMaxStreamViews) { Fail(std::to_string(n) + " view updates over the cap of " + std::to_string(kMaxStreamViews)); return; }
    // All entries are made up front, so an early return leaves default ones behind. DecodeVariant
    // then discards the whole record.
    us.resize(n);
    for (ViewUpdate& u : us) {
      if (failed()) return;
      u32(u.view);
      uint8_t flags = 0;
      u8(flags);
      if (flags == 0 || flags > 7) { Fail("stream flags " + std::to_string(flags)); return; }
      StreamState& s = u.state;
      if (flags & 1) {
        uint8_t c = 0;
        u8(c);
        if (c > kMaxStreamInts) { Fail(std::to_string(c) + " stream ints over the cap of " + std::to_string(kMaxStreamInts)); return; }
        // The part is created only when its bit is set, so an empty optional means that the sender
        // left it out. A set bit with a count of 0 gives a present but empty list.
        s.ints.emplace(c);
        for (int32_t& v : *s.ints) i32(v);
      }
      if (flags & 2) {
        s.transform.emplace();
        vec3(s.transform->first);
        quat(s.transform->second);
      }
      if (flags & 4) {
        s.animator.emplace();
        i32(s.animator->state);
        f32(s.animator->normalizedTime);
        uint8_t c = 0;
        u8(c);
        if (c > kMaxAnimParams) { Fail(std::to_string(c) + " animator parameters over the cap of " + std::to_string(kMaxAnimParams)); return; }
        s.animator->params.resize(c);
        for (float& f : s.animator->params) f32(f);
      }
    }
  }

 private:
  // After a failure this returns 0 and does not move, which is why Fields can read a whole record
  // without checking each step. The subtraction cannot wrap because pos_ never passes the end.
  uint64_t Get(size_t n, const char* what) {
    if (failed()) return 0;
    if (b_.size() - pos_ < n) { Fail(std::string("truncated ") + what); return 0; }
    uint64_t v = 0;
    // Mirrors Writer's Put: 34 12 becomes 0x1234. Each byte is widened to 64 bits before the
    // shift, since a double needs shifts up to 56.
    for (size_t i = 0; i < n; ++i) v |= uint64_t{b_[pos_ + i]} << (8 * i);
    pos_ += n;
    return v;
  }

  std::span<const uint8_t> b_;
  size_t pos_ = 0;
  std::string error_;
};

// ---- fields: one description per record, used by both the writer and the reader -------------
template <class Ar> void Fields(Ar& a, Hello& m) { a.u16(m.protocol); a.name(m.gameVersion); a.name(m.nickname, true); }
// A record without fields is its id byte alone; any further byte is reported as trailing.
template <class Ar> void Fields(Ar&, JoinRandom&) {}
template <class Ar> void Fields(Ar& a, CreateRoom& m) { a.u8(m.maxPlayers); a.boolean(m.publishUserIds); }
template <class Ar> void Fields(Ar& a, JoinReserved& m) { a.name(m.room); a.name(m.ticket); }
template <class Ar> void Fields(Ar&, LeaveRoom&) {}
template <class Ar> void Fields(Ar& a, SetNickname& m) { a.name(m.nickname, true); }
template <class Ar> void Fields(Ar& a, SetPlayerProps& m) { a.props(m.props); }
template <class Ar> void Fields(Ar& a, SetRoomProps& m) { a.props(m.props); }
template <class Ar> void Fields(Ar& a, SetRoomOpen& m) { a.boolean(m.open); }
template <class Ar> void Fields(Ar& a, LoadScene& m) { a.name(m.scene); }
template <class Ar> void Fields(Ar& a, Ping& m) { a.f64(m.clientTime); }
template <class Ar> void Fields(Ar& a, Instantiate& m) {
  a.u32(m.view); a.name(m.templateName); a.boolean(m.roomOwned); a.vec3(m.pos); a.quat(m.rot);
}
template <class Ar> void Fields(Ar& a, Destroy& m) { a.u32(m.view); }
template <class Ar> void Fields(Ar& a, Rpc& m) {
  a.u32(m.view); a.name(m.method); a.enum8(m.target);
  // Compiled for the reader only, because Writer has no Fail. It rejects any byte that enum8 cast
  // to a value outside these two targets.
  if constexpr (Ar::kReading) if (m.target != RpcTarget::All && m.target != RpcTarget::AllBuffered) a.Fail("unknown call target");
  a.args(m.args);
}
template <class Ar> void Fields(Ar& a, Stream& m) { a.updates(m.updates); }

template <class Ar> void Fields(Ar& a, Welcome& m) { a.name(m.userId); a.f64(m.serverTime); }
// The reason uses text(), so it has its own cap, may be empty and is not checked for control
// characters as names are.
template <class Ar> void Fields(Ar& a, Refused& m) { a.enum8(m.code); a.text(m.reason); }
template <class Ar> void Fields(Ar& a, JoinFailed& m) { a.enum8(m.code); a.text(m.reason); }
template <class Ar> void Fields(Ar& a, CreateFailed& m) { a.enum8(m.code); a.text(m.reason); }
template <class Ar> void Fields(Ar& a, Redirect& m) { a.name(m.host); a.u16(m.port); a.name(m.room); a.name(m.ticket); }
// The order of these calls is the wire order. The `true` lets the scene name be empty.
template <class Ar> void Fields(Ar& a, RoomJoined& m) {
  a.name(m.room); a.u8(m.maxPlayers); a.boolean(m.open); a.boolean(m.publishUserIds);
  a.u16(m.localActor); a.u16(m.masterActor); a.name(m.scene, true);
}
template <class Ar> void Fields(Ar& a, PlayerEntered& m) { a.u16(m.actor); a.name(m.userId, true); a.name(m.nickname, true); a.props(m.props); }
template <class Ar> void Fields(Ar&, JoinComplete&) {}
template <class Ar> void Fields(Ar& a, PlayerLeft& m) { a.u16(m.actor); }
template <class Ar> void Fields(Ar& a, MasterChanged& m) { a.u16(m.actor); }
template <class Ar> void Fields(Ar& a, PlayerPropsChanged& m) { a.u16(m.actor); a.props(m.props); }
template <class Ar> void Fields(Ar& a, NicknameChanged& m) { a.u16(m.actor); a.name(m.nickname, true); }
template <class Ar> void Fields(Ar& a, RoomPropsChanged& m) { a.props(m.props); }
template <class Ar> void Fields(Ar& a, RoomOpenChanged& m) { a.boolean(m.open); }
template <class Ar> void Fields(Ar& a, SceneLoad& m) { a.name(m.scene); }
template <class Ar> void Fields(Ar& a, Pong& m) { a.f64(m.clientTime); a.f64(m.serverTime); }
template <class Ar> void Fields(Ar& a, Instantiated& m) {
  a.u32(m.view); a.name(m.templateName); a.u16(m.owner); a.vec3(m.pos); a.quat(m.rot);
}
template <class Ar> void Fields(Ar& a, Destroyed& m) { a.u32(m.view); }
template <class Ar> void Fields(Ar& a, RpcEvent& m) { a.u16(m.sender); a.u32(m.view); a.name(m.method); a.args(m.args); }
template <class Ar> void Fields(Ar& a, StreamEvent& m) { a.updates(m.updates); }
template <class Ar> void Fields(Ar& a, OpRefused& m) { a.u8(m.request); a.enum8(m.code); a.text(m.reason); }
template <class Ar> void Fields(Ar&, LeftRoom&) {}

template <class Variant>
Bytes EncodeVariant(const Variant& m, uint8_t firstId) {
  Writer w;
  w.out.reserve(64);
  w.out.push_back(static_cast<uint8_t>(firstId + m.index()));
  // Fields takes a mutable record because the reader fills it. Writer's methods take const
  // references, so the cast does not lead to a change in `rec`.
  std::visit([&w](const auto& rec) { Fields(w, const_cast<std::decay_t<decltype(rec)>&>(rec)); }, m);
  // w.out is a member, not a local variable, so without the move it would be copied.
  return std::move(w.out);
}

// Builds the alternative with variant index `i` (runtime) default-constructed.
template <class Variant, size_t... I>
Variant MakeAlternative(size_t i, std::index_sequence<I...>) {
  // Starts as the first alternative; the fold below then compares `i` with each constant index and
  // emplaces the one that matches. An index out of range would leave the first alternative, so
  // DecodeVariant checks the id beforehand.
  Variant v;
  ((i == I ? (v.template emplace<I>(), 0) : 0), ...);
  return v;
}

template <class Variant>
Decoded<Variant> DecodeVariant(std::span<const uint8_t> bytes, size_t maxBytes, uint8_t firstId, const char* side,
                               const char* otherSide, uint8_t otherFirst, size_t otherCount) {
  Decoded<Variant> d;
  if (bytes.empty()) { d.error = "empty message"; return d; }
  if (bytes.size() > maxBytes) {
    d.error = "message of " + std::to_string(bytes.size()) + " bytes over the cap of " + std::to_string(maxBytes);
    return d;
  }
  const uint8_t id = bytes[0];
  constexpr size_t kCount = std::variant_size_v<Variant>;
  // With firstId 1, id 3 selects index 2. An id from the other side's range gets its own message,
  // which shows a mixed-up direction rather than a corrupt packet.
  if (id < firstId || id >= firstId + kCount) {
    const bool other = id >= otherFirst && id < otherFirst + otherCount;
    d.error = other ? "message " + std::to_string(id) + " is sent by the " + otherSide + ", not the " + side
                    : "unknown message id " + std::to_string(id);
    return d;
  }
  Variant m = MakeAlternative<Variant>(id - firstId, std::make_index_sequence<kCount>{});
  Reader r(bytes.subspan(1));
  std::visit([&r](auto& rec) { Fields(r, rec); }, m);
  // The reader does not count the id byte, hence the minus one: if it has used 7 bytes of a
  // 10-byte message, 2 are left over.
  if (!r.failed() && !r.atEnd()) r.Fail(std::to_string(bytes.size() - 1 - r.pos()) + " trailing bytes");
  if (r.failed()) { d.error = "message " + std::to_string(id) + ": " + r.error(); return d; }
  d.message = std::move(m);
  return d;
}

}  // namespace

// Must agree with the first ids passed to EncodeVariant below. Inserting an alternative in the
// middle of a variant shifts the ids after it, so both ends must change together.
uint8_t IdOf(const ClientMessage& m) { return static_cast<uint8_t>(1 + m.index()); }
uint8_t IdOf(const ServerMessage& m) { return static_cast<uint8_t>(kFirstServerId + m.index()); }

Bytes Encode(const ClientMessage& m) { return EncodeVariant(m, 1); }
Bytes Encode(const ServerMessage& m) { return EncodeVariant(m, kFirstServerId); }

Decoded<ClientMessage> DecodeClient(std::span<const uint8_t> bytes) {
  return DecodeVariant<ClientMessage>(bytes, kMaxMessageBytes, 1, "client", "server", kFirstServerId,
                                      std::variant_size_v<ServerMessage>);
}
// On success `views` holds the ids in message order. If the id or size check fails, `views` keeps
// its old content; after a later failure it may hold part of the batch. Use it only when this
// returns true.
bool ScanStream(std::span<const uint8_t> bytes, std::vector<uint32_t>& views, std::string& error) {
  // The id is computed from the variant, so it follows if Stream moves within ClientMessage.
  if (bytes.empty() || bytes[0] != IdOf(ClientMessage{Stream{}})) { error = "not a stream message"; return false; }
  if (bytes.size() > kMaxMessageBytes) { error = "message of " + std::to_string(bytes.size()) + " bytes over the cap of " + std::to_string(kMaxMessageBytes); return false; }
  Reader r(bytes.subspan(1));
  r.scanUpdates(views);
  if (!r.failed() && !r.atEnd()) r.Fail(std::to_string(bytes.size() - 1 - r.pos()) + " trailing bytes");
  if (r.failed()) { error = "message " + std::to_string(bytes[0]) + ": " + r.error(); return false; }
  return true;
}

// Server messages have their own size cap, separate from the client's.
Decoded<ServerMessage> DecodeServer(std::span<const uint8_t> bytes) {
  return DecodeVariant<ServerMessage>(bytes, kMaxServerMessageBytes, kFirstServerId, "server", "client", 1,
                                      std::variant_size_v<ClientMessage>);
}

}  // namespace ash::net
