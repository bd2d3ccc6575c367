#pragma once
// The room protocol spoken between the client library and the room server: message records, their
// little-endian encoding and the checks every decoded message passes. Depends on the standard
// library only (the decoder is fuzzed on its own).
//
// A message is one transport packet: a one-byte type id followed by the record's fields. Integers are
// little-endian; doubles and floats are IEEE-754 bit patterns; a string is a u16 byte count and its
// bytes; a value is a one-byte type tag and the payload. Decoding is bounds-checked with a sticky
// failure flag: the first fault (truncation, oversized field, bad tag, trailing bytes) is kept as
// the reason and every later read returns zeroes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ash::net {

// Bumped when the encoding changes; peers of different protocol versions refuse each other.
constexpr uint16_t kProtocolVersion = 1;

// Size caps (bytes or counts). A message over a cap is refused as a whole.
constexpr size_t kMaxMessageBytes = 4096;         // one client packet
constexpr size_t kMaxServerMessageBytes = 65536;  // one server packet (a joiner's tables)
constexpr size_t kMaxNameBytes = 64;        // templates, methods, scenes, nicknames, keys, ids
constexpr size_t kMaxStringValueBytes = 256;
constexpr size_t kMaxReasonBytes = 200;
constexpr size_t kMaxProperties = 64;       // entries in one property message (and per table)
constexpr size_t kMaxArgs = 8;              // arguments of one remote call
constexpr size_t kMaxStreamInts = 16;
constexpr size_t kMaxAnimParams = 8;
constexpr size_t kMaxStreamViews = 64;      // view updates in one stream batch
constexpr uint8_t kMaxRoomPlayers = 16;     // the server's cap on a room's maximum players

// A property or argument value. The variant index is the wire tag minus one.
using Value = std::variant<int32_t, double, std::string, bool>;
enum class ValueType : uint8_t { Int = 1, Double = 2, String = 3, Bool = 4 };
ValueType TypeOf(const Value& v);
const char* TypeName(ValueType t);  // "int", "double", "string", "bool"
std::optional<ValueType> ParseTypeName(std::string_view s);

using Properties = std::map<std::string, Value>;
using Args = std::vector<Value>;

struct Vec3 { float x = 0, y = 0, z = 0; };
struct Quat { float x = 0, y = 0, z = 0, w = 1; };

// A view's streamed state. Each part is optional on the wire (flags); receivers keep the last seen.
struct AnimatorState {
  int32_t state = 0;               // the current state's id (the game's hash of its name)
  float normalizedTime = 0;        // [0, 1) within the state's clip, looping
  std::vector<float> params;       // at most kMaxAnimParams
};
struct StreamState {
  std::optional<std::vector<int32_t>> ints;  // at most kMaxStreamInts
  std::optional<std::pair<Vec3, Quat>> transform;
  std::optional<AnimatorState> animator;
};
struct ViewUpdate {
  uint32_t view = 0;
  StreamState state;
};

// View ids carry their creator: id = actor << kViewActorShift | sequence (sequence >= 1). Actor
// numbers are per room, from 1, never reused, so ids never collide and a creator cannot forge one.
constexpr int kViewActorShift = 20;
constexpr uint32_t kViewSequenceMask = (1u << kViewActorShift) - 1;
constexpr uint16_t kMaxActor = (1u << (32 - kViewActorShift)) - 1;
inline uint16_t ViewCreator(uint32_t view) { return static_cast<uint16_t>(view >> kViewActorShift); }

// Why a request was refused; sent with a text for logs.
enum class Refusal : uint8_t {
  None = 0,
  WrongGameVersion = 1,
  WrongProtocol = 2,
  NoRoom = 3,          // no open room with a free seat
  NotInRoom = 4,
  AlreadyInRoom = 5,
  NotMaster = 6,
  NotOwner = 7,
  UnknownTemplate = 8,
  UnknownMethod = 9,
  BadArguments = 10,
  UnknownView = 11,
  BadValue = 12,
  ObjectCap = 13,
  BadViewId = 14,
  ServerFull = 15,
  NoHello = 16,
  Misbehaving = 17,    // too many malformed or over-budget messages
  Directory = 18,      // the room directory could not be reached
};

enum class RpcTarget : uint8_t { All = 0, AllBuffered = 1 };

// ---- client -> server ---------------------------------------------------------------------------
struct Hello { uint16_t protocol = kProtocolVersion; std::string gameVersion; std::string nickname; };
struct JoinRandom {};
struct CreateRoom { uint8_t maxPlayers = 0; bool publishUserIds = true; };
struct JoinReserved { std::string room; std::string ticket; };  // a seat held for us by the directory
struct LeaveRoom {};
struct SetNickname { std::string nickname; };
struct SetPlayerProps { Properties props; };
struct SetRoomProps { Properties props; };
struct SetRoomOpen { bool open = true; };
struct LoadScene { std::string scene; };
struct Ping { double clientTime = 0; };   // seconds of the client's own clock
struct Instantiate { uint32_t view = 0; std::string templateName; bool roomOwned = false; Vec3 pos; Quat rot; };
struct Destroy { uint32_t view = 0; };
struct Rpc { uint32_t view = 0; std::string method; RpcTarget target = RpcTarget::All; Args args; };
struct Stream { std::vector<ViewUpdate> updates; };

// ---- server -> client ---------------------------------------------------------------------------
struct Welcome { std::string userId; double serverTime = 0; };
struct Refused { Refusal code = Refusal::None; std::string reason; };       // then disconnected
struct JoinFailed { Refusal code = Refusal::None; std::string reason; };
struct CreateFailed { Refusal code = Refusal::None; std::string reason; };
struct Redirect { std::string host; uint16_t port = 0; std::string room; std::string ticket; };
struct RoomJoined {
  std::string room; uint8_t maxPlayers = 0; bool open = true; bool publishUserIds = true;
  uint16_t localActor = 0; uint16_t masterActor = 0; std::string scene;
};
struct PlayerEntered { uint16_t actor = 0; std::string userId; std::string nickname; Properties props; };
struct JoinComplete {};
struct PlayerLeft { uint16_t actor = 0; };
struct MasterChanged { uint16_t actor = 0; };
struct PlayerPropsChanged { uint16_t actor = 0; Properties props; };
struct NicknameChanged { uint16_t actor = 0; std::string nickname; };
struct RoomPropsChanged { Properties props; };
struct RoomOpenChanged { bool open = true; };
struct SceneLoad { std::string scene; };
struct Pong { double clientTime = 0; double serverTime = 0; };
struct Instantiated { uint32_t view = 0; std::string templateName; uint16_t owner = 0; Vec3 pos; Quat rot; };
struct Destroyed { uint32_t view = 0; };
struct RpcEvent { uint16_t sender = 0; uint32_t view = 0; std::string method; Args args; };
struct StreamEvent { std::vector<ViewUpdate> updates; };
struct OpRefused { uint8_t request = 0; Refusal code = Refusal::None; std::string reason; };
struct LeftRoom {};

using ClientMessage = std::variant<Hello, JoinRandom, CreateRoom, JoinReserved, LeaveRoom, SetNickname,
                                   SetPlayerProps, SetRoomProps, SetRoomOpen, LoadScene, Ping,
                                   Instantiate, Destroy, Rpc, Stream>;
using ServerMessage = std::variant<Welcome, Refused, JoinFailed, CreateFailed, Redirect, RoomJoined,
                                   PlayerEntered, JoinComplete, PlayerLeft, MasterChanged,
                                   PlayerPropsChanged, NicknameChanged, RoomPropsChanged,
                                   RoomOpenChanged, SceneLoad, Pong, Instantiated, Destroyed,
                                   RpcEvent, StreamEvent, OpRefused, LeftRoom>;

// Wire ids: client messages are 1 + their variant index, server messages 64 + theirs.
constexpr uint8_t kFirstServerId = 64;
uint8_t IdOf(const ClientMessage& m);
uint8_t IdOf(const ServerMessage& m);

using Bytes = std::vector<uint8_t>;
Bytes Encode(const ClientMessage& m);
Bytes Encode(const ServerMessage& m);

template <class M>
struct Decoded {
  std::optional<M> message;
  std::string error;  // why it was refused; empty on success
};
Decoded<ClientMessage> DecodeClient(std::span<const uint8_t> bytes);
// The server's fast path for view streams: the same checks as DecodeClient on a Stream message,
// without building it; `views` gets the view ids in order (its storage is reused). False with
// `error` set when the bytes are not a valid Stream message.
bool ScanStream(std::span<const uint8_t> bytes, std::vector<uint32_t>& views, std::string& error);
Decoded<ServerMessage> DecodeServer(std::span<const uint8_t> bytes);

}  // namespace ash::net
