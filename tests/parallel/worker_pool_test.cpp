// The worker pool: every task runs exactly once, whoever calls and however the calls nest, and a
// task's exception reaches the caller.
#include "parallel/worker_pool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPool, RunsEveryTaskOnce) {
    for (int threads : {1, 2, 5}) {
        parallel::WorkerPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        for (int count : {0, 1, 3, 200}) {
            // One counter per index, because a single total would hide one task skipped and
            // another run twice.
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            // A plain bool, read straight after Run: the caller's own function must have finished
            // by the time Run returns, even with a count of 0.
            bool ownRan = false;
            pool.Run(
                count, [&](int i) { ++runs[static_cast<std::size_t>(i)]; }, [&] { ownRan = true; });
            EXPECT_TRUE(ownRan);
            for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);
        }
    }
}

TEST(WorkerPool, NestedAndConcurrentCallsRunInline) {
    parallel::WorkerPool pool(4);
    std::atomic<int> inner{0};
    // The 8 outer tasks make 10 inner runs each, hence 80. Inner calls that waited for threads
    // busy with the outer tasks could deadlock, which is why they have to run inline.
    pool.Run(8, [&](int) { pool.Run(10, [&](int) { ++inner; }); });
    EXPECT_EQ(inner.load(), 80);

    std::atomic<int> total{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            for (int r = 0; r < 50; ++r) pool.Run(7, [&](int) { ++total; });
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(total.load(), 4 * 50 * 7);
}

TEST(WorkerPool, ThrowsATasksExceptionAfterTheOthersRan) {
    parallel::WorkerPool pool(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.Run(50,
                          [&](int i) {
                              // Counted before the throw, so task 17 is among the 50 expected
                              // below; a pool that dropped the remaining tasks on an exception
                              // would fall short.
                              ++ran;
                              if (i == 17) throw std::runtime_error("task 17");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 50);
    // The pool goes on working afterwards.
    std::atomic<int> again{0};
    pool.Run(5, [&](int) { ++again; });
    EXPECT_EQ(again.load(), 5);
}

TEST(WorkerPool, StartedTasksAllRunByTheirFinish) {
    parallel::WorkerPool pool(3);
    for (int round = 0; round < 20; ++round) {
        // The tasks hold this vector by reference and may still be running until Finish returns,
        // so it has to outlive that call and is not read before it.
        std::vector<std::atomic<int>> runs(9);
        auto task = [&](int i) { ++runs[static_cast<std::size_t>(i)]; };
        pool.Start(9, task);
        // Work of the caller's own meanwhile, and a call of its own, which runs inline.
        std::atomic<int> inline_runs{0};
        pool.Run(4, [&](int) { ++inline_runs; });
        EXPECT_EQ(inline_runs.load(), 4);
        pool.Finish();
        for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);
    }
    // A Finish with nothing started does nothing; a task's exception comes out of Finish.
    pool.Finish();
    auto failing = [](int i) {
        if (i == 2) throw std::runtime_error("task 2");
    };
    // Start stands outside the EXPECT_THROW, so an exception escaping here would fail the test: it
    // has to be kept until Finish.
    pool.Start(5, failing);
    EXPECT_THROW(pool.Finish(), std::runtime_error);
    std::atomic<int> after{0};
    pool.Run(3, [&](int) { ++after; });
    EXPECT_EQ(after.load(), 3);
}

// fork copies only the calling thread, so the child has the pool object but none of its workers,
// and a Run that waited for them would never return.
TEST(WorkerPool, AForkedChildRunsItsTasksItself) {
    parallel::WorkerPool pool(3);
    pool.Run(4, [](int) {});
    const pid_t child = fork();
    if (child == 0) {
        // Needs no atomic, since the tasks all run on the child's one thread.
        int ran = 0;
        pool.Run(5, [&](int) { ++ran; });
        // _exit skips the exit handlers and stdio buffers inherited from the parent, so the child
        // cannot repeat the test program's output; the exit status carries the result.
        _exit(ran == 5 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(WorkerPool, SharedPoolHasOneThreadPerAllowedCore) {
    EXPECT_EQ(parallel::SharedWorkerPool().Threads(),
              std::min(parallel::AllowedCores(), parallel::kMaxThreads));
    // Equal addresses show that repeated calls return the same pool and do not build another.
    EXPECT_EQ(&parallel::SharedWorkerPool(), &parallel::SharedWorkerPool());
}

}  // namespace
