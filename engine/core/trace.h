#pragma once
// Machine-readable trace of a run: one JSON object per line,
//   {"t":<game seconds>,"frame":<n>,"event":"<name>", ...fields}
// Off unless opened; used by tests and by the command line's --trace.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace ash {

struct Time;

class Trace {
 public:
  explicit Trace(const Time& time) : time_(time) {}
  ~Trace() { Close(); }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  bool Open(const std::string& path);
  void Close();
  bool enabled() const { return file_ != nullptr; }
  void Emit(const std::string& event, const nlohmann::json& fields = nlohmann::json::object());

 private:
  const Time& time_;
  std::FILE* file_ = nullptr;
};

}  // namespace ash
