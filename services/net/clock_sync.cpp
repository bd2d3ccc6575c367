/*
 * Turns ping round trips into a server-minus-local offset. Each accepted sample re-runs the
 * estimate over the window, and reads add the result to the caller's local time.
 */
#include "services/net/clock_sync.h"

#include <algorithm>
#include <vector>

namespace ash::net {

void ClockSync::AddSample(double sentLocal, double receivedLocal, double serverTime) {
  const double rtt = receivedLocal - sentLocal;
  if (!(rtt >= 0)) return;  // a clock that went backwards, or NaN
  samples_.push_back({serverTime - (sentLocal + receivedLocal) / 2, rtt});
  if (samples_.size() > kWindow) samples_.pop_front();
  Estimate();
}

void ClockSync::Reset() {
  samples_.clear();
  offset_ = 0;
  errorBound_ = 1e300;
  lastRead_ = -1e300;
}

void ClockSync::Estimate() {
  double best = 1e300;
  for (const Sample& s : samples_) best = std::min(best, s.rtt);
  std::vector<double> offsets;
  double bound = 0;
  // With a best rtt of 0.020 s, samples up to 0.0401 s count; the 1e-4 term still admits others
  // when the best is 0.
  for (const Sample& s : samples_)
    if (s.rtt <= 2 * best + 1e-4) {
      offsets.push_back(s.offset);
      bound = std::max(bound, s.rtt / 2);
    }
  std::sort(offsets.begin(), offsets.end());
  const size_t n = offsets.size();
  // With finite round trips n is at least 1, because the best sample passes its own filter.
  offset_ = n % 2 ? offsets[n / 2] : (offsets[n / 2 - 1] + offsets[n / 2]) / 2;
  errorBound_ = bound;
}

double ClockSync::ServerTime(double localNow) {
  lastRead_ = std::max(lastRead_, localNow + offset_);
  return lastRead_;
}

}  // namespace ash::net
