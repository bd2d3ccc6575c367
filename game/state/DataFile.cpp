/*
 * Turns JSON text into a checked tree in two phases. ParseJson feeds the parser's events to
 * Builder, which grows the tree and keeps a stack of open containers, so that a refusal can name
 * its place. The Require and As helpers then check the finished tree and throw a Fault at the
 * first mismatch, with the path the caller built through Child and Index. Messages quote the
 * offending value through Shown, which bounds their length.
 */
#include "game/state/DataFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace datafile {

namespace {

// Cuts `s` to `length` bytes with "..." at the end, never inside a UTF-8 character.
std::string Cut(std::string s, size_t length) {
  if (s.size() <= length) return s;
  // Leaves room for the dots, so `length` must be at least 3 or this wraps around. With 60, at
  // most 57 bytes are kept; if byte 57 continues a character, the loop steps back to where that
  // character starts and drops it whole.
  size_t end = length - 3;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end) + "...";
}

// Bytes that are not valid UTF-8 become replacement characters. By default dump throws on them,
// and building the message about a bad value would then fail itself.
std::string DumpScalar(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// Appends `v` as compact JSON until `out` passes `limit` bytes: a huge or deep value costs no more
// than what is shown.
void AppendShown(const json& v, std::string& out, size_t limit, size_t depth) {
  if (out.size() > limit) return;
  if (depth >= kMaxDepth) {
    out += "...";
    return;
  }
  if (v.is_object() || v.is_array()) {
    const bool object = v.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      // The 4 extra bytes keep a cut string longer than `limit`, so the final Cut in Shown removes
      // these inner dots and puts its own at the end. A 1000-byte value becomes 64 bytes plus
      // quotes here, then 57 bytes and "..." there.
      if (object) out += DumpScalar(json(Cut(it.key(), limit + 4))) + ':';
      AppendShown(*it, out, limit, depth + 1);
    }
    out += object ? '}' : ']';
  } else if (v.is_string()) {
    out += DumpScalar(json(Cut(v.get_ref<const std::string&>(), limit + 4)));
  } else {
    out += DumpScalar(v);
  }
}

// Builds the document from the parser's events, knowing at each step the JSON path it is at, so
// that a number out of range or a nesting too deep is reported where it sits.
class Builder {
 public:
  json root;
  std::string error;

  bool null() { return Add(json(nullptr)); }
  bool boolean(bool b) { return Add(json(b)); }
  bool number_integer(json::number_integer_t n) { return Add(json(n)); }
  bool number_unsigned(json::number_unsigned_t n) { return Add(json(n)); }
  bool number_float(json::number_float_t d, const std::string&) { return Add(json(d)); }
  bool string(std::string& s) { return Add(json(std::move(s))); }
  bool binary(json::binary_t& b) { return Add(json::binary(std::move(b))); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool key(std::string& k) {
    // Remembered until the value arrives: Put stores under this key, and Path names it if the
    // value is refused.
    frames_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
    // The parser hands over the number's own text, which is quoted because no value exists yet to
    // show.
    if (e.id == 406) {  // a number the parser cannot hold (beyond a double's range)
      error = Prefix() + "number out of range, got " + Cut(token, kShownLength);
      return false;
    }
    // Drops the library's tag: "[json.exception.parse_error.101] parse error at ..." is shown from
    // "parse error at" on.
    std::string what = e.what();
    if (const size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    error = "not valid JSON: " + what;
    return false;
  }

 private:
  struct Frame {
    // Points into the tree under `root`. It stays valid because a list grows only when its open
    // child has closed and that child's frame is gone.
    json* container;
    std::string key;  // objects: the key of the value being read
  };

  // The path of the value being read now.
  std::string Path() const {
    std::string path;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const json& c = *frames_[i].container;
      // The innermost list does not hold the refused value yet, so its size is the index; an outer
      // list's last element is the open child. In [[1],[2,1e999]] the outer list has size 2 and
      // gives [1], the inner has size 1 and gives [1], together "[1][1]".
      const bool innermost = i + 1 == frames_.size();  // an outer list already holds the open child
      if (c.is_array()) path = Index(path, innermost ? c.size() : c.size() - 1);
      else path = Child(path, frames_[i].key.c_str());
    }
    return path;
  }
  std::string Prefix() const {
    const std::string path = Path();
    return path.empty() ? "" : path + ": ";
  }

  json* Put(json&& v) {
    if (frames_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& c = *frames_.back().container;
    if (c.is_array()) {
      c.push_back(std::move(v));
      return &c.back();
    }
    // A repeated key finds its old slot again, so the last value wins.
    json& slot = c[frames_.back().key];
    slot = std::move(v);
    return &slot;
  }
  bool Add(json&& v) {
    Put(std::move(v));
    return true;
  }
  bool Open(json&& empty) {
    // Tested before the push: 64 containers may be open at once and the 65th is refused. Returning
    // false stops the parser.
    if (frames_.size() >= kMaxDepth) {
      error = Prefix() + "nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    json* c = Put(std::move(empty));
    frames_.push_back(Frame{c, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  std::vector<Frame> frames_;
};

}  // namespace

void Fail(const std::string& path, std::string what) { throw Fault{path, std::move(what)}; }

std::string Shown(const json& v) {
  std::string s;
  AppendShown(v, s, kShownLength, 0);
  // AppendShown checks the limit between pieces, so the last piece may overrun it; this cut makes
  // the length exact.
  return Cut(std::move(s), kShownLength);
}

bool ParseJson(const std::string& text, json& root, std::string& error) {
  Builder builder;
  bool ok = false;
  try {
    // False as soon as a Builder handler returns false; `root` is then left as the caller had it.
    ok = json::sax_parse(text, &builder);
  } catch (const json::exception& e) {  // the parser reports through the builder; this is a backstop
    builder.error = std::string("not valid JSON: ") + e.what();
  }
  if (!ok) {
    error = builder.error.empty() ? "not valid JSON" : builder.error;
    return false;
  }
  root = std::move(builder.root);
  return true;
}

// At the top level there is no leading dot: Child("", "a") is "a", while Child("a[2]", "b") is
// "a[2].b".
std::string Child(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

void RequireObject(const json& v, const std::string& path) {
  if (!v.is_object()) Fail(path, "expected an object, got " + Shown(v));
}

// Makes a misspelt optional field an error; otherwise it would be ignored and its fallback used
// without a word.
void RequireKnownKeys(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
  for (const auto& [key, value] : obj.items()) {
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found) Fail(Child(path, key.c_str()), "unknown field");
  }
}

const json* Find(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const json& Require(const json& obj, const std::string& path, const char* key) {
  const json* v = Find(obj, key);
  // Names the object, not the child, since the missing field has no place of its own.
  if (!v) Fail(path, std::string("missing \"") + key + "\"");
  return *v;
}

int AsInt(const json& v, const std::string& path, int minimum, int maximum) {
  // True for signed and unsigned integers alike, but 5.0 is a float and is refused.
  if (!v.is_number_integer()) Fail(path, "expected a whole number, got " + Shown(v));
  long long n = 0;
  if (v.is_number_unsigned()) {
    const unsigned long long u = v.get<unsigned long long>();
    // A value above the long long range could turn negative in the cast and pass as small.
    // Anything over INT_MAX becomes 2147483648 instead, which the range test below refuses.
    n = u > (unsigned long long)INT_MAX ? (long long)INT_MAX + 1 : (long long)u;
  } else {
    n = v.get<long long>();
  }
  if (n > INT_MAX || n < INT_MIN) Fail(path, "number out of range, got " + Shown(v));
  // INT_MAX stands for no upper bound, so the message names only the minimum.
  if (maximum == INT_MAX) {
    if (n < minimum) Fail(path, "must be at least " + std::to_string(minimum) + ", got " + Shown(v));
  } else if (n < minimum || n > maximum) {
    Fail(path, "must lie in [" + std::to_string(minimum) + ", " + std::to_string(maximum) + "], got " + Shown(v));
  }
  return int(n);
}

int RequiredInt(const json& obj, const std::string& path, const char* key, int minimum, int maximum) {
  return AsInt(Require(obj, path, key), Child(path, key), minimum, maximum);
}

int OptionalInt(const json& obj, const std::string& path, const char* key, int minimum, int fallback) {
  const json* v = Find(obj, key);
  // Only an absent key takes the fallback, which is not range-checked. A field that is present but
  // null still goes to AsInt and fails.
  return v ? AsInt(*v, Child(path, key), minimum) : fallback;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path + ": no such file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests the input stream, which is in a failed state if the open failed. An empty file only
  // marks `text` as failed, so it comes back as an empty string and is refused later by the
  // parser.
  if (!in) {
    error = path + ": cannot read the file";
    return std::nullopt;
  }
  return text.str();
}

}  // namespace datafile
