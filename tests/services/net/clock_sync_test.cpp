// The server clock estimate: median of the fast samples, error within the largest half round trip.
#include <gtest/gtest.h>

#include <random>

#include "services/net/clock_sync.h"

using ash::net::ClockSync;

TEST(ClockSync, MedianOfFastSamplesWithinItsBound) {
  // True offset 100 s; one-way delays drawn from [20, 60] ms each way, independently.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> delay(0.020, 0.060);
  ClockSync sync;
  EXPECT_FALSE(sync.HasEstimate());
  double local = 5;
  for (int i = 0; i < 15; ++i) {
    const double up = delay(rng), down = delay(rng);
    sync.AddSample(local, local + up + down, local + up + 100.0);
    local += 1;
  }
  EXPECT_NEAR(sync.Offset(), 100.0, sync.ErrorBound());
  EXPECT_LE(sync.ErrorBound(), 0.060);
  EXPECT_NEAR(sync.Offset(), 100.0, 0.012);  // asymmetry averages out in the median
}

TEST(ClockSync, SlowOutliersAreIgnoredAndTimeNeverStepsBack) {
  ClockSync sync;
  sync.AddSample(0, 0.010, 50.005);    // offset 50, rtt 10 ms
  sync.AddSample(1, 1.010, 51.005);
  sync.AddSample(2, 2.900, 52.850);    // a resend: rtt 900 ms, offset far off
  EXPECT_NEAR(sync.Offset(), 50.0, 1e-9);
  EXPECT_NEAR(sync.ErrorBound(), 0.005, 1e-9);
  const double t1 = sync.ServerTime(3.0);
  sync.AddSample(3, 3.010, 52.995);   // the server clock is 10 ms behind the estimate now
  sync.AddSample(4, 4.010, 53.995);
  sync.AddSample(5, 5.010, 54.995);
  EXPECT_GE(sync.ServerTime(3.0), t1);  // held, not stepped back
  sync.AddSample(6, 5.0, 0);           // received before it was sent: ignored
  EXPECT_EQ(sync.sampleCount(), 6u);
}
