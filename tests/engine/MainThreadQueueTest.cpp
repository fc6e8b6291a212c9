/*
 * Checks a queue that takes work from other threads and runs it on the thread that calls
 * runPending. Each call runs what was waiting when it began and returns how many items that was.
 * One test covers order and work posted from inside work, the other covers four threads posting at
 * once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"

namespace enginetest {
namespace {

using engine::MainThreadQueue;

TEST(MainThreadQueueTest, RunsInPostedOrderAndLeavesWorkPostedMeanwhileForNextTime) {
    MainThreadQueue queue;
    std::vector<int> ran;
    EXPECT_TRUE(queue.empty());
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.post([&] { ran.push_back(4); });
    });
    queue.post([&] { ran.push_back(3); });
    EXPECT_FALSE(queue.empty());

    // The nested post happens during this call, so it is not among the 3 counted and waits for the
    // second call.
    EXPECT_EQ(queue.runPending(), 3);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(queue.empty());
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.runPending(), 0);
}

TEST(MainThreadQueueTest, WorkFromManyThreadsRunsExactlyOnceAndInEachThreadsOrder) {
    MainThreadQueue queue;
    constexpr int kThreads = 4, kPerThread = 2000;
    std::vector<std::vector<int>> seen(kThreads);  // touched only on this thread
    std::vector<std::thread> posters;
    // The thread number is captured by value because the loop variable changes while earlier
    // threads are still running.
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.post([&seen, t, i] { seen[t].push_back(i); });
        });
    int total = 0;
    while (total < kThreads * kPerThread) total += queue.runPending();
    // Work is drained while the threads still post; with 8000 items run and the threads joined, a
    // further call must find nothing.
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(queue.runPending(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

}  // namespace
}  // namespace enginetest
