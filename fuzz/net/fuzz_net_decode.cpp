// The room protocol's decoders on arbitrary bytes: never crash, never read out of bounds, and
// whatever decodes re-encodes to bytes that decode to the same encoding (writer and reader agree);
// the server's stream scanner agrees with the full decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/net/protocol.h"

using namespace ash::net;

template <class M, class Decode>
static void Check(std::span<const uint8_t> in, Decode decode) {
  const auto d = decode(in);
  if (!d.message) {
    if (d.error.empty()) std::abort();  // a refusal always says why
    return;
  }
  const Bytes once = Encode(*d.message);
  const auto again = decode(once);
  if (!again.message || Encode(*again.message) != once) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> in(data, size);
  Check<ClientMessage>(in, DecodeClient);
  Check<ServerMessage>(in, DecodeServer);
  // The server's stream fast path accepts exactly what the full decoder accepts as a stream.
  if (size > 0 && data[0] == IdOf(ClientMessage{Stream{}})) {
    std::vector<uint32_t> views;
    std::string error;
    const auto d = DecodeClient(in);
    if (ScanStream(in, views, error) != d.message.has_value()) std::abort();
    if (d.message && views.size() != std::get<Stream>(*d.message).updates.size()) std::abort();
  }
  return 0;
}
