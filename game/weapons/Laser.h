#pragma once
// A laser-sight line from the weapon to what the crosshair points at (the crosshair's laser hit
// record), or 5000 metres straight ahead when nothing is in front of the laser.
#include "engine/core/world.h"

namespace ash {
class LineRenderer;
}

class Laser : public ash::Component {
 public:
  ash::Ref<ash::LineRenderer> lr;  // the line on this object, looked up when it first runs

  static constexpr float kMissLength = 5000;  // metres

  void Start() override;
  void Update() override;
  // The two ends the line gets this frame.
  std::pair<ash::Vec3, ash::Vec3> LineEnds() const;
};
