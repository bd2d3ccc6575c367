// Work posted from other threads runs on the main thread, in posting order, at the frame's drain;
// work posted while a drain runs waits for the next one.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/main_queue.h"

using namespace ash;

TEST(MainQueue, WorkFromOtherThreadsRunsInOrderAtTheFramesDrain) {
  VirtualClock clock;
  World w(clock);
  MainQueueSystem& sys = w.GetOrAddSystem<MainQueueSystem>();
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<int> ran;
  bool offMain = false;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      sys.queue()->Post([&, i] {
        offMain = offMain || std::this_thread::get_id() != mainThread;
        ran.push_back(i);
        if (i == 2) sys.queue()->Post([&] { ran.push_back(99); });  // posted during a drain
      });
  });
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the frame";
  w.Frame();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(offMain);
  w.Frame();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99}));
  EXPECT_FALSE(sys.queue()->WaitForWork(0.01));
}
