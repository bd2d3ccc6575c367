/*
 * Moves objects over time along a line, in hops or along a path. The free functions fill a
 * TweenData and hand it to TweenSystem::Add, which records the start position; Animate then
 * advances the clocks, writes positions and calls Finish at the end. Handles hold weak references,
 * so calls on a tween that is gone do nothing. Ending a tween only sets its dead flag, and Animate
 * removes dead entries after its loop, because completion callbacks may add or kill tweens while a
 * list is being walked.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"

namespace ash::tween {

// One record serves all three kinds. Move and Jump get their end from the caller, while for Path
// it is known only after BuildPath has run.
struct TweenData {
  enum class Kind { Move, Jump, Path } kind = Kind::Move;
  Ref<GameObject> target;
  Vec3 start{0}, end{0};
  float jumpPower = 0;
  int numJumps = 1;
  std::vector<Vec3> waypoints;
  PathType pathType = PathType::CatmullRom;
  int resolution = 10;
  std::vector<Vec3> polyline;    // built when the tween starts
  std::vector<float> cumulative;  // length along the polyline up to each point
  float duration = 0;
  float delay = 0;
  float clock = 0;  // seconds since creation
  Ease ease = Ease::OutQuad;
  bool snapping = false;
  bool started = false;  // start position taken
  bool dead = false;
  int64_t createdFrame = 0;
  std::function<void()> onComplete;
};

float Evaluate(Ease e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float pi = std::numbers::pi_v<float>;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The halves meet at t = 0.5, where both formulas give 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = 1 - t; return 1 - u * u * u; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(t * pi));
  }
  return t;
}

namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only bend the curve between them.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

void BuildPath(TweenData& d) {
  std::vector<Vec3> pts{d.start};
  for (const Vec3& w : d.waypoints)
    if (glm::length(w - pts.back()) > 1e-6f) pts.push_back(w);  // a repeated point adds nothing
  d.polyline.clear();
  d.polyline.push_back(pts[0]);
  const int res = std::max(1, d.resolution);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    if (d.pathType == PathType::Linear) {
      d.polyline.push_back(pts[i + 1]);
      continue;
    }
    // The first and last segments lack an outer neighbour, so their own end point is used twice.
    const Vec3& p0 = i > 0 ? pts[i - 1] : pts[i];
    const Vec3& p3 = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
    // j starts at 1 because the previous segment already added its end point. Three distinct
    // points at resolution 10 give 1 + 2 * 10 = 21 points.
    for (int j = 1; j <= res; ++j) d.polyline.push_back(CatmullRom(p0, pts[i], pts[i + 1], p3, float(j) / float(res)));
  }
  // Removes rounding error, so the path ends exactly on the last point.
  d.polyline.back() = pts.back();
  d.cumulative.assign(d.polyline.size(), 0.0f);
  for (size_t i = 1; i < d.polyline.size(); ++i)
    d.cumulative[i] = d.cumulative[i - 1] + glm::length(d.polyline[i] - d.polyline[i - 1]);
  d.end = pts.back();
}

// Progress is measured by length, so uneven waypoint spacing does not change the speed. With
// cumulative lengths 0, 3, 5 and p = 0.8, at is 4, i is 2 and f is 0.5: halfway along the second
// piece.
Vec3 AlongPath(const TweenData& d, float p) {
  const float total = d.cumulative.back();
  if (total <= 0) return d.end;
  const float at = std::clamp(p, 0.0f, 1.0f) * total;
  const auto it = std::lower_bound(d.cumulative.begin(), d.cumulative.end(), at);
  // At the very start the search returns index 0; raising it to 1 keeps i - 1 valid.
  const size_t i = size_t(std::max<std::ptrdiff_t>(1, it - d.cumulative.begin()));
  if (i >= d.polyline.size()) return d.end;
  const float seg = d.cumulative[i] - d.cumulative[i - 1];
  const float f = seg > 0 ? (at - d.cumulative[i - 1]) / seg : 1.0f;
  return d.polyline[i - 1] + (d.polyline[i] - d.polyline[i - 1]) * f;
}

// The target must be alive. This can run twice for one tween, first in Add and again after a
// delay, and a path is then rebuilt from the new position.
void Begin(TweenData& d) {
  d.start = d.target->transform().position();
  if (d.kind == TweenData::Kind::Path) BuildPath(d);
  d.started = true;
}

Vec3 ValueAt(const TweenData& d, float t) {
  const float p = Evaluate(d.ease, t);
  Vec3 v;
  switch (d.kind) {
    case TweenData::Kind::Move:
      v = d.start + (d.end - d.start) * p;
      break;
    case TweenData::Kind::Jump: {
      v = d.start + (d.end - d.start) * p;
      const float hops = float(std::max(1, d.numJumps));
      // At p = 1 a whole number of hops gives s = 0, so the object lands on end. With jumpPower 2
      // and two hops, p = 0.25 gives s = 0.5 and a height of 2 * 4 * 0.25 = 2.
      const float s = p * hops - std::floor(p * hops);  // [0, 1) within the current hop
      v.y += d.jumpPower * 4.0f * s * (1.0f - s);        // rises fast, falls fast, peaks mid-hop
      break;
    }
    case TweenData::Kind::Path:
      v = AlongPath(d, p);
      break;
  }
  if (d.snapping) v = glm::round(v);
  return v;
}

void Finish(TweenData& d, bool runCallback) {
  // Set before the callback runs, so a callback that kills tweens on this object cannot finish
  // this one again.
  d.dead = true;
  if (GameObject* g = d.target.get()) {
    // A delayed path may not have started; Begin takes the current position and rebuilds it, which
    // also sets end.
    if (!d.started) Begin(d);
    Vec3 v = d.end;
    if (d.snapping) v = glm::round(v);
    g->transform().SetPosition(v);
  }
  if (runCallback && d.onComplete) {
    // Moved out and cleared first, so the callback runs at most once. It runs even when the object
    // is gone and no position was set.
    auto cb = std::move(d.onComplete);
    d.onComplete = nullptr;
    cb();
  }
}

std::shared_ptr<TweenData> Make(Transform& target, TweenData::Kind kind, float duration) {
  auto d = std::make_shared<TweenData>();
  d->kind = kind;
  d->target = target.gameObject().self();
  // Written as a negation so that NaN, which fails every comparison, is caught as well.
  if (!(duration >= 0)) {
    log::warn("tween on '{}': duration {} is negative or not a number; it ends at once",
              target.gameObject().name, duration);
    duration = 0;
  }
  d->duration = duration;
  d->createdFrame = target.gameObject().world().time.frameCount;
  return d;
}

}  // namespace

// --- handle ---

TweenHandle& TweenHandle::SetEase(Ease e) {
  if (auto d = d_.lock()) d->ease = e;
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  // Replaces an earlier callback. On a tween that has already ended, the function is dropped
  // without being called.
  if (auto d = d_.lock())
    if (!d->dead) d->onComplete = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto d = d_.lock(); d && !d->dead) {
    // The clock counts from creation and includes the delay, so changing this on a running tween
    // shifts its progress.
    d->delay = std::max(0.0f, seconds);
    if (d->delay > 0 && d->clock <= 0) d->started = false;  // take the start when the delay ends
  }
  return *this;
}
bool TweenHandle::IsActive() const {
  auto d = d_.lock();
  return d && !d->dead && d->target;
}
void TweenHandle::Kill(bool complete) {
  // Without complete, the object stays where it is and the callback is not run.
  if (auto d = d_.lock(); d && !d->dead) {
    if (complete) Finish(*d, true);
    else d->dead = true;
  }
}

// --- free functions ---

TweenHandle Move(Transform& target, const Vec3& end, float duration, bool snapping) {
  auto d = Make(target, TweenData::Kind::Move, duration);
  d->end = end;
  d->snapping = snapping;
  return TweenSystem::Of(target.gameObject().world()).Add(std::move(d));
}

TweenHandle Jump(Transform& target, const Vec3& end, float jumpPower, int numJumps, float duration, bool snapping) {
  auto d = Make(target, TweenData::Kind::Jump, duration);
  d->end = end;
  d->jumpPower = jumpPower;
  if (numJumps < 1) log::warn("tween jump on '{}': {} jumps; one is made", target.gameObject().name, numJumps);
  d->numJumps = std::max(1, numJumps);
  d->snapping = snapping;
  return TweenSystem::Of(target.gameObject().world()).Add(std::move(d));
}

TweenHandle Path(Transform& target, std::vector<Vec3> waypoints, float duration, PathType type, int resolution) {
  auto d = Make(target, TweenData::Kind::Path, duration);
  if (waypoints.empty()) waypoints.push_back(target.position());  // nowhere to go: stays put
  d->waypoints = std::move(waypoints);
  d->pathType = type;
  d->resolution = std::max(1, resolution);
  return TweenSystem::Of(target.gameObject().world()).Add(std::move(d));
}

int Kill(Transform& target, bool complete) {
  return TweenSystem::Of(target.gameObject().world()).KillTarget(target.gameObject(), complete);
}

bool IsTweening(const Transform& target) {
  const World& w = target.gameObject().world();
  // A world may have no tween system yet, in which case nothing is moving.
  const TweenSystem* s = w.GetSystem<TweenSystem>();
  return s && s->HasTarget(target.gameObject());
}

// --- system ---

TweenHandle TweenSystem::Add(std::shared_ptr<TweenData> d) {
  // Taken at once even if a delay follows, since SetDelay can only be called on the returned
  // handle; it clears started so that Animate takes the start again.
  Begin(*d);
  TweenHandle h{d};
  tweens_.push_back(std::move(d));
  return h;
}

int TweenSystem::KillTarget(const GameObject& target, bool complete) {
  int n = 0;
  // Callbacks can grow tweens_ during the kill, so the matches are collected first. Tweens a
  // callback starts on this object are therefore left running.
  std::vector<std::shared_ptr<TweenData>> hit;
  for (auto& d : tweens_)
    if (!d->dead && d->target.get() == &target) hit.push_back(d);
  for (auto& d : hit) {
    if (d->dead) continue;  // a completion callback may have ended it already
    if (complete) Finish(*d, true);
    else d->dead = true;
    ++n;
  }
  return n;
}

bool TweenSystem::HasTarget(const GameObject& target) const {
  for (auto& d : tweens_)
    if (!d->dead && d->target.get() == &target) return true;
  return false;
}

size_t TweenSystem::activeCount() const {
  return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](auto& d) { return !d->dead && d->target; }));
}

void TweenSystem::Animate(float dt) {
  const int64_t frame = world_.time.frameCount;
  const size_t n = tweens_.size();  // tweens made by callbacks start next frame
  for (size_t i = 0; i < n; ++i) {
    // Holds its own reference, because a callback may add tweens and reallocate the vector.
    std::shared_ptr<TweenData> d = tweens_[i];
    if (d->dead) continue;
    GameObject* g = d->target.get();
    if (!g) {
      d->dead = true;
      continue;
    }
    // A tween made earlier in this frame must not be charged for time that passed before it
    // existed.
    if (d->createdFrame == frame) continue;
    d->clock += dt;
    if (d->clock < d->delay) continue;
    if (!d->started) Begin(*d);
    // With delay 1, duration 2 and clock 2, t is 0.5. A zero duration finishes as soon as the
    // delay is over.
    const float t = d->duration > 0 ? (d->clock - d->delay) / d->duration : 1.0f;
    if (t >= 1.0f) {
      Finish(*d, true);
      continue;
    }
    // If several tweens drive one object, the one added last writes last and decides the position.
    g->transform().SetPosition(ValueAt(*d, t));
  }
  std::erase_if(tweens_, [](const std::shared_ptr<TweenData>& d) { return d->dead; });
}

}  // namespace ash::tween
