#pragma once
// Tweens of transform positions on scaled game time: straight moves, jumps and paths.
//
//   tween::Move(transform(), transform().position() + transform().forward(), 2.0f)
//       .OnComplete([this] { StandUp(); });
//   tween::Jump(transform(), landing, /*jumpPower=*/1.5f, /*numJumps=*/1, 1.0f);
//   tween::Path(transform(), {from, over, to}, 12.0f, tween::PathType::CatmullRom, 10);
//   tween::Kill(transform());   // stops them where they are; no completion callbacks
//
// The default easing is OutQuad. A tween starts from the position the target has when it is
// created (after its delay, when it has one) and advances from the next Animate phase on, so a
// 2 s tween created in a frame ends in the frame whose game time is 2 s later. Tweens advance in the
// world's Animate phase; completion callbacks run there. A tween whose target object is destroyed
// ends silently.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace ash::tween {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine };
float Evaluate(Ease e, float t);  // t in [0, 1] -> [0, 1]

enum class PathType { Linear, CatmullRom };

struct TweenData;

// Refers to a started tween; every call is a no-op once the tween has ended or been killed.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<TweenData> d) : d_(std::move(d)) {}
  TweenHandle& SetEase(Ease e);
  TweenHandle& OnComplete(std::function<void()> fn);
  // Seconds of game time before the tween starts; its start position is taken when it does.
  TweenHandle& SetDelay(float seconds);
  bool IsActive() const;
  // complete: jump to the end and run the completion callback.
  void Kill(bool complete = false);

 private:
  std::weak_ptr<TweenData> d_;
};

// duration: seconds of game time (<= 0: ends at the next update). snapping rounds every
// coordinate to whole units.
TweenHandle Move(Transform& target, const Vec3& end, float duration, bool snapping = false);
// Moves to `end` while making `numJumps` hops that rise `jumpPower` units above the straight
// line between start and end height.
TweenHandle Jump(Transform& target, const Vec3& end, float jumpPower, int numJumps, float duration,
                 bool snapping = false);
// Through the waypoints from the current position, at constant speed along the curve. A
// Catmull-Rom path is sampled with `resolution` points per segment.
TweenHandle Path(Transform& target, std::vector<Vec3> waypoints, float duration,
                 PathType type = PathType::CatmullRom, int resolution = 10);
// Ends every tween whose target is `target`; returns how many. complete: as TweenHandle::Kill.
int Kill(Transform& target, bool complete = false);
bool IsTweening(const Transform& target);

class TweenSystem : public WorldSystem {
 public:
  explicit TweenSystem(World& world) : world_(world) {}
  static TweenSystem& Of(World& w) { return w.GetOrAddSystem<TweenSystem>(); }

  TweenHandle Add(std::shared_ptr<TweenData> d);
  int KillTarget(const GameObject& target, bool complete);
  bool HasTarget(const GameObject& target) const;
  void Animate(float dt) override;
  size_t activeCount() const;

 private:
  World& world_;
  std::vector<std::shared_ptr<TweenData>> tweens_;
};

}  // namespace ash::tween
