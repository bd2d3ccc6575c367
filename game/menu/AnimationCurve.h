#pragma once
// A value over time given by keys with tangents (cubic Hermite between keys). Before the first
// key the curve holds the first value, after the last key the last value.
#include <algorithm>
#include <vector>

struct AnimationCurve {
  struct Key {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;  // value per second at the key
  };
  std::vector<Key> keys;  // in increasing time

  // (0, 0), (0.5, 1), (1, 0), every tangent 0: a bump that rises and falls back in one second.
  static AnimationCurve Bump() { return AnimationCurve{{{0, 0}, {0.5f, 1}, {1, 0}}}; }

  float lastTime() const { return keys.empty() ? 0.0f : keys.back().time; }

  float Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float u = (t - a.time) / span;
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.outTangent +
           (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * span * b.inTangent;
  }
};
