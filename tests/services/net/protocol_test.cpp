// The codec: every message survives a round trip; malformed input is refused with a reason.
#include <gtest/gtest.h>

#include <cstring>

#include "services/net/contract.h"
#include "services/net/protocol.h"

using namespace ash::net;

namespace {

// Puts the binary message codec and the call contract through their public functions, without a
// socket. Encode turns a sample into bytes, DecodeClient or DecodeServer turns them back, and a
// second Encode must give the same bytes. Several malformed packets are valid ones patched at a
// fixed offset, so they depend on the wire layout: a one-byte id, then the fields in order, with a
// two-byte length before a string. A refused decode has no message but an error text, and the
// tests look for a piece of it.
StreamState FullState() {
  StreamState s;
  s.ints = std::vector<int32_t>{7, -1, INT32_MIN};
  s.transform = std::make_pair(Vec3{1.5f, -2, 3}, Quat{0, 0.7071f, 0, 0.7071f});
  s.animator = AnimatorState{12345, 0.25f, {1, 0.5f}};
  return s;
}

// Takes ints so that packets can be written as plain numbers. The cast keeps only the low byte, so
// values must stay within 0 to 255.
Bytes Bytes_(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}

// Low byte first, as on the wire: 65 becomes 0x41, 0x00.
void PutU16(Bytes& b, uint16_t v) { b.push_back(v & 0xff); b.push_back(v >> 8); }

}  // namespace

TEST(Protocol, EveryMessageRoundTrips) {
  // One value of each kind: integer, double, text and bool. The text is an explicit std::string,
  // so its type does not hang on how a char pointer converts.
  const Properties props{{"Char_No", 1}, {"StartTime", 1234.5678}, {"name", std::string("zed")}, {"ok", true}};
  // The samples include edge values on purpose: an empty nickname, and a second stream state whose
  // ints are present but empty while its other two parts are absent. Present-but-empty and absent
  // must stay distinct through the codec.
  const std::vector<ClientMessage> client = {
      Hello{kProtocolVersion, "2.1.9", "Player1"}, JoinRandom{}, CreateRoom{3, true},
      JoinReserved{"room-1", "abcd"}, LeaveRoom{}, SetNickname{""}, SetPlayerProps{props}, SetRoomProps{props},
      SetRoomOpen{false}, LoadScene{"DemoRoom"}, Ping{12.25},
      Instantiate{(1u << kViewActorShift) | 1, "MaleNormalZombie", true, {1, 2, 3}, {0, 0, 0, 1}},
      Destroy{42}, Rpc{9, "AttackTrigger", RpcTarget::AllBuffered, {std::string("abc"), 3, 2.5, false}},
      Stream{{{5, FullState()}, {6, StreamState{std::vector<int32_t>{}, {}, {}}}}},
  };
  // A new alternative in the variant fails here until a sample for it is added to the list.
  ASSERT_EQ(client.size(), std::variant_size_v<ClientMessage>) << "one sample per client message";
  for (const ClientMessage& m : client) {
    const Bytes b = Encode(m);
    const auto d = DecodeClient(b);
    ASSERT_TRUE(d.message) << "id " << int(IdOf(m)) << ": " << d.error;
    EXPECT_EQ(d.message->index(), m.index());
    // Comparing encoded bytes covers every field Encode writes, without needing equality operators
    // on the message types.
    EXPECT_EQ(Encode(*d.message), b) << "id " << int(IdOf(m));
  }
  const std::vector<ServerMessage> server = {
      Welcome{"0123abcd", 99.5}, Refused{Refusal::WrongGameVersion, "old"}, JoinFailed{Refusal::NoRoom, "none"},
      CreateFailed{Refusal::Directory, "x"}, Redirect{"10.0.0.2", 27961, "room-2", "t"},
      RoomJoined{"room-2", 3, true, true, 2, 1, "DemoRoom"}, PlayerEntered{2, "u", "Player2", props}, JoinComplete{},
      PlayerLeft{1}, MasterChanged{2}, PlayerPropsChanged{2, props}, NicknameChanged{2, "Player1"},
      RoomPropsChanged{props}, RoomOpenChanged{false}, SceneLoad{"DemoRoom"}, Pong{1.0, 2.0},
      Instantiated{77, "LadyNormalombie", 0, {4, 5, 6}, {0, 1, 0, 0}}, Destroyed{77},
      RpcEvent{2, 77, "SettriggerWalk", {}}, StreamEvent{{{77, FullState()}}}, OpRefused{12, Refusal::NotMaster, "no"},
      LeftRoom{},
  };
  ASSERT_EQ(server.size(), std::variant_size_v<ServerMessage>) << "one sample per server message";
  for (const ServerMessage& m : server) {
    const Bytes b = Encode(m);
    const auto d = DecodeServer(b);
    ASSERT_TRUE(d.message) << "id " << int(IdOf(m)) << ": " << d.error;
    EXPECT_EQ(Encode(*d.message), b) << "id " << int(IdOf(m));
  }
  // Values keep their type and bits.
  const auto d = DecodeClient(Encode(SetRoomProps{props}));
  const auto& got = std::get<SetRoomProps>(*d.message).props;
  // std::get throws if the variant holds another type, so a double that came back as an integer
  // would fail here even with an equal value.
  EXPECT_EQ(std::get<double>(got.at("StartTime")), 1234.5678);
  EXPECT_EQ(std::get<int32_t>(got.at("Char_No")), 1);
  EXPECT_EQ(std::get<bool>(got.at("ok")), true);
}

TEST(Protocol, MalformedInputIsRefusedWithAReason) {
  // The one-letter name makes the last field three bytes long, a two-byte length and the letter.
  // Cutting three bytes below therefore removes exactly that field.
  const Bytes hello = Encode(Hello{kProtocolVersion, "2.1.9", "p"});
  const Bytes rpc = Encode(Rpc{9, "AttackTrigger", RpcTarget::All, {1}});
  const Bytes props = Encode(SetRoomProps{{{"k", 1.0}}});

  Bytes longName{1};  // hello whose version string claims 65 bytes
  PutU16(longName, kProtocolVersion);
  PutU16(longName, 65);
  longName.resize(longName.size() + 65, 'a');
  PutU16(longName, 0);

  Bytes nanDouble = props;  // the double's bytes replaced by a NaN
  const uint64_t nan = 0x7ff8000000000001ull;
  // The double is the last thing in the packet, so its eight bytes are the final eight. memcpy
  // writes them in the host's byte order, which has to match the wire's for this to be read as a
  // NaN.
  std::memcpy(nanDouble.data() + nanDouble.size() - 8, &nan, 8);

  Bytes badTag = props;
  // The tag sits just before the eight-byte double, hence nine from the end.
  badTag[badTag.size() - 9] = 9;  // the value's type tag

  // The packet ends right after the count. The cap error is still expected rather than a
  // truncation, so the count must be checked before any entry is read.
  Bytes tooManyProps = Bytes_({7, static_cast<int>(kMaxProperties + 1)});

  // A call built by hand: id 14, view 9 in four bytes, the one-letter name "m", target 0, then an
  // argument count one above the cap with no arguments behind it.
  Bytes tooManyArgs = Bytes_({14, 9, 0, 0, 0});
  PutU16(tooManyArgs, 1);
  tooManyArgs.push_back('m');
  tooManyArgs.push_back(0);
  tooManyArgs.push_back(static_cast<uint8_t>(kMaxArgs + 1));

  Bytes badBool = Encode(SetRoomOpen{true});
  badBool.back() = 2;

  Bytes controlChar = Encode(LoadScene{"Demo"});
  // Replaces the final letter, giving "Dem" and a newline. The length prefix stays right, so only
  // the character itself can be refused.
  controlChar.back() = '\n';

  Bytes badStreamFlags = Encode(Stream{{{5, StreamState{std::vector<int32_t>{1}, {}, {}}}}});
  // Offset 6 is the flags byte: one byte of id, one of view count and four of view id come before
  // it.
  badStreamFlags[6] = 8;

  Bytes oversized(kMaxMessageBytes + 1, 0);
  // A known id followed by zeros, so the size limit has to be applied before the contents are
  // parsed to give the expected reason.
  oversized[0] = 7;

  // The reason matters as much as the refusal: a packet turned down for a different fault than the
  // one planted fails its case.
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;  // a piece of the expected error
  } cases[] = {
      {"empty", {}, "empty message"},
      {"unknown id", Bytes_({200}), "unknown message id 200"},
      {"zero id", Bytes_({0}), "unknown message id 0"},
      {"a server message from a client (naming a sender)", Encode(RpcEvent{2, 9, "AttackTrigger", {}}),
       "is sent by the server"},
      {"truncated hello", Bytes(hello.begin(), hello.end() - 3), "truncated"},
      {"truncated call", Bytes(rpc.begin(), rpc.begin() + 3), "truncated u32"},
      {"trailing bytes", [&] { Bytes b = hello; b.push_back(0); return b; }(), "1 trailing bytes"},
      {"name over the cap", longName, "over the cap of 64"},
      {"non-finite double", nanDouble, "not finite"},
      {"unknown value type", badTag, "unknown value type 9"},
      {"too many properties", tooManyProps, "over the cap of 64"},
      {"too many arguments", tooManyArgs, "arguments over the cap"},
      {"bool that is not 0 or 1", badBool, "bool byte is 2"},
      {"control character in a name", controlChar, "control character"},
      {"unknown stream flags", badStreamFlags, "stream flags 8"},
      {"empty stream batch", Bytes_({15, 0}), "without views"},
      {"unknown call target", [&] { Bytes b = rpc; b[1 + 4 + 2 + 13] = 7; return b; }(), "unknown call target"},
      {"oversized packet", oversized, "over the cap of 4096"},
      {"empty template name", Encode(Instantiate{1, "", false, {}, {}}), "empty name"},
  };
  for (const Case& c : cases) {
    const auto d = DecodeClient(c.bytes);
    EXPECT_FALSE(d.message) << c.what;
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.what << ": got '" << d.error << "'";
    // The two stream cases also go through ScanStream, which must refuse with the identical text.
    // The emptiness test comes first because the first case has no byte to index.
    if (!c.bytes.empty() && c.bytes[0] == IdOf(ClientMessage{Stream{}})) {
      std::vector<uint32_t> views;
      std::string error;
      EXPECT_FALSE(ScanStream(c.bytes, views, error)) << c.what << ": the server's fast path agrees";
      EXPECT_EQ(error, d.error) << c.what;
    }
  }
  std::vector<uint32_t> views;
  std::string error;
  ASSERT_TRUE(ScanStream(Encode(Stream{{{5, FullState()}, {9, FullState()}}}), views, error)) << error;
  // The view ids come out in the order of the batch.
  EXPECT_EQ(views, (std::vector<uint32_t>{5, 9}));
  // And the client refuses what only clients send.
  const auto d = DecodeServer(hello);
  EXPECT_FALSE(d.message);
  EXPECT_NE(d.error.find("is sent by the client"), std::string::npos) << d.error;
}

TEST(Contract, ParsesAndChecksArguments) {
  std::string error;
  const auto c = Contract::FromJson(
      R"({"templates": ["MaleNormalZombie"], "calls": {"AttackTrigger": ["string"], "SettriggerWalk": []}})", error);
  ASSERT_TRUE(c) << error;
  EXPECT_TRUE(c->HasTemplate("MaleNormalZombie"));
  EXPECT_FALSE(c->HasTemplate("Nuke"));
  // CheckArgs returns an empty string for an accepted call and the complaint otherwise.
  EXPECT_EQ(c->CheckArgs("AttackTrigger", {std::string("id")}), "");
  EXPECT_NE(c->CheckArgs("AttackTrigger", {1}).find("must be string, got int"), std::string::npos);
  EXPECT_NE(c->CheckArgs("SettriggerWalk", {1}).find("takes 0 arguments"), std::string::npos);
  EXPECT_NE(c->CheckArgs("Nope", {}).find("unknown call"), std::string::npos);

  // After the non-object case, the expected reasons are paths into the JSON: "/calls/f/0" points
  // at the first argument type of call f, where "float" is not accepted.
  const struct { const char* json; const char* reason; } bad[] = {
      {"[]", "not a JSON object"},
      {R"({"calls": {}})", "/templates"},
      {R"({"templates": [""], "calls": {}})", "/templates/0"},
      {R"({"templates": [], "calls": {"f": ["float"]}})", "/calls/f/0"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(Contract::FromJson(b.json, error)) << b.json;
    EXPECT_NE(error.find(b.reason), std::string::npos) << b.json << ": " << error;
  }
}
