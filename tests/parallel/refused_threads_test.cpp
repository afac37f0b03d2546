// The worker pool where the system refuses threads: run only under the library that refuses
// them (tests/support/thread_limit.cpp), with VELTRANO_THREADS_ALLOWED set. A pool that asks
// for more threads than the system gives keeps those it got, and every call still runs each
// task once, its own work first and the exception last, down to a pool of none but the caller.
#include "parallel/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

TEST(WorkerPoolWithRefusedThreads, KeepsTheThreadsItGotAndRunsEveryTask) {
    const char* allowed = std::getenv("VELTRANO_THREADS_ALLOWED");
    ASSERT_NE(allowed, nullptr) << "run with the thread-refusing library preloaded";
    const int alive = std::atoi(allowed);  // the main thread included
    for (int asked : {2, 8}) {
        parallel::WorkerPool pool(asked);
        EXPECT_EQ(pool.Threads(), std::min(asked, alive)) << asked << " asked for";
        constexpr int kTasks = 50;
        std::vector<std::atomic<int>> runs(kTasks);
        std::atomic<int> ran{0};
        int ranBeforeOwn = -1;
        int ranWhenCaught = -1;
        try {
            pool.Run(
                kTasks,
                [&](int i) {
                    ++runs[static_cast<std::size_t>(i)];
                    ++ran;
                    if (i == 17) throw std::runtime_error("task 17");
                },
                [&] { ranBeforeOwn = ran.load(); });
        } catch (const std::runtime_error&) {
            ranWhenCaught = ran.load();
        }
        for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1) << asked << " asked for";
        EXPECT_EQ(ranWhenCaught, kTasks) << asked << " asked for";
        if (pool.Threads() == 1) {
            EXPECT_EQ(ranBeforeOwn, 0) << "the own work came after a task";
        }
    }
}

}  // namespace
