#pragma once
// A component that records its lifecycle callbacks into a shared log, for order tests.
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace ash::test {

struct CallLog {
  std::vector<std::string> calls;
  void Add(const std::string& s) { calls.push_back(s); }
  std::string Joined() const {
    std::string out;
    for (auto& c : calls) out += (out.empty() ? "" : " ") + c;
    return out;
  }
  void Clear() { calls.clear(); }
};

class Probe : public Component {
 public:
  CallLog* log = nullptr;
  std::string id = "p";
  std::function<void(Probe&)> onAwake, onStart, onUpdate;
  void Awake() override { Rec("Awake"); if (onAwake) onAwake(*this); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); if (onStart) onStart(*this); }
  void Update() override { Rec("Update"); if (onUpdate) onUpdate(*this); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }

 private:
  void Rec(const char* what) {
    if (log) log->Add(id + "." + what);
  }
};

// A probe whose log is set before its first callback runs.
inline Probe* AddProbe(GameObject& o, CallLog& log, const std::string& id) {
  o.world().BeginBatch();
  Probe* p = o.AddComponent<Probe>();
  p->log = &log;
  p->id = id;
  o.world().EndBatch();
  return p;
}

}  // namespace ash::test
