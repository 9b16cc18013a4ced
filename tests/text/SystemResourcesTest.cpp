// Threads started on other processors: they run their work, end with their owner, and are free
// to move to any of the creator's processors once they run (a thread left on the processor it
// started on would stay there however busy that one became).

#include <pthread.h>
#include <sched.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "text/SystemResources.h"

namespace quill {
namespace {

cpu_set_t CallerProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  return set;
}

TEST(SpreadThreadTest, RunsItsWorkOnAThreadOfItsOwnAndEndsWithItsOwner) {
  std::atomic<int> ran{0};
  std::thread::id worker;
  {
    SpreadThread t(1, [&] {
      worker = std::this_thread::get_id();
      ++ran;
    });
    EXPECT_TRUE(t.Joinable());
  }
  EXPECT_EQ(ran.load(), 1);  // joined when it went
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(SpreadThreadTest, MayMoveToEveryProcessorOfItsCreator) {
  // The creator's own set: all processors, then (where there are two or more) only two.
  std::vector<cpu_set_t> sets{CallerProcessors()};
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu)
    if (CPU_ISSET(cpu, &sets[0])) {
      CPU_SET(cpu, &two);
      ++n;
    }
  sets.push_back(two);
  for (const cpu_set_t& allowed : sets) {
    // Set on a thread of the test's own, so that the test's main thread keeps its mask.
    std::thread creator([&] {
      ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
      std::vector<cpu_set_t> seen(4);
      std::vector<SpreadThread> threads;
      for (int i = 0; i < 4; ++i)
        threads.emplace_back(i + 1, [&seen, i] {
          CPU_ZERO(&seen[static_cast<size_t>(i)]);
          ::sched_getaffinity(0, sizeof(cpu_set_t), &seen[static_cast<size_t>(i)]);
        });
      for (auto& t : threads) t.Join();
      for (const cpu_set_t& s : seen) EXPECT_TRUE(CPU_EQUAL(&s, &allowed));
    });
    creator.join();
  }
}

TEST(SpreadThreadTest, AMovedThreadIsOwnedOnceAndJoinedBeforeItIsReplaced) {
  std::atomic<int> ran{0};
  SpreadThread a(1, [&] { ++ran; });
  SpreadThread b(std::move(a));
  EXPECT_FALSE(a.Joinable());  // NOLINT(bugprone-use-after-move): what a move leaves
  EXPECT_TRUE(b.Joinable());
  b = SpreadThread(2, [&] { ++ran; });  // the first one joined here
  EXPECT_GE(ran.load(), 1);
  b.Join();
  EXPECT_FALSE(b.Joinable());
  b.Join();  // nothing to join: no harm
  EXPECT_EQ(ran.load(), 2);
}

}  // namespace
}  // namespace quill
