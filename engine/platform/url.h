#pragma once
// Building and reading addresses: percent-encoding of URI data and file:// addresses.
#include <optional>
#include <string>
#include <string_view>

namespace ash {

// Every byte of `text` that is not unreserved (A-Z a-z 0-9 - _ . ~) and not in `keep` becomes
// %XX (upper-case hex); UTF-8 letters are escaped byte by byte. With an empty `keep` the result
// is safe as one query value: "&", "=", "?", spaces and line breaks cannot split it.
std::string PercentEncode(std::string_view text, std::string_view keep = {});
// The reverse; nullopt when a "%" is not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view text);
// "file://" + the absolute form of `path`, each segment percent-encoded ("/" kept).
std::string FileURL(const std::string& path);

}  // namespace ash
