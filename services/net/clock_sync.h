#pragma once
// The shared server clock as a client sees it. Each ping gives one sample: sent at local time s,
// answered with server time T, received at local time r. If the server read its clock somewhere
// between s and r, the true offset (server - local) lies within rtt/2 of o = T - (s + r) / 2.
//
// The estimate is the median offset of the recent samples whose round trip is at most twice the
// best one (slow samples carry more asymmetry); its error is at most the largest rtt/2 among those
// samples (the median is one of them, and each is within its own rtt/2 of the truth). Read times
// never go backwards: a corrected estimate that would step back holds the clock until it catches up.
#include <cstddef>
#include <deque>

namespace ash::net {

class ClockSync {
 public:
  static constexpr size_t kWindow = 15;  // samples kept

  void AddSample(double sentLocal, double receivedLocal, double serverTime);
  void Reset();
  bool HasEstimate() const { return !samples_.empty(); }
  size_t sampleCount() const { return samples_.size(); }
  double Offset() const { return offset_; }         // seconds, server minus local
  double ErrorBound() const { return errorBound_; } // seconds; infinite before the first sample
  // The server clock at local time `localNow`, in seconds; never decreases between calls.
  double ServerTime(double localNow);

 private:
  struct Sample { double offset, rtt; };
  void Estimate();
  std::deque<Sample> samples_;
  double offset_ = 0;
  double errorBound_ = 1e300;
  double lastRead_ = -1e300;
};

}  // namespace ash::net
