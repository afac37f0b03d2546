// The worker pool: every task runs exactly once, whoever calls and however the calls nest, and a
// task's exception reaches the caller.
#include "parallel/worker_pool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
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

// Where a call is made from decides whether the workers share it or the caller runs it alone;
// on every such path each task runs once though one throws, the exception reaches the caller
// only after all have run, and the caller's own work comes before any task it takes itself.
enum class Path { kWorkers, kInsideATask, kOneThreadPool, kWhileAnotherCallRuns };

struct PathCase {
    const char* name;
    Path path;
};

// Calls call() on `pool` from the place the path names.
void CallFrom(Path path, parallel::WorkerPool& pool, const std::function<void()>& call) {
    switch (path) {
    case Path::kWorkers:
    case Path::kOneThreadPool: call(); return;
    case Path::kInsideATask: pool.Run(1, [&](int) { call(); }); return;
    case Path::kWhileAnotherCallRuns: {
        // Another thread's call holds the pool, its one task waiting until this call is done.
        std::mutex lock;
        std::condition_variable changed;
        bool holding = false;
        bool done = false;
        std::thread other([&] {
            pool.Run(1, [&](int) {
                std::unique_lock<std::mutex> hold(lock);
                holding = true;
                changed.notify_all();
                changed.wait(hold, [&] { return done; });
            });
        });
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return holding; });
        }
        call();
        {
            std::lock_guard<std::mutex> hold(lock);
            done = true;
        }
        changed.notify_all();
        other.join();
        return;
    }
    }
}

// What one call saw: how often each task ran, where the own work came, what reached the caller.
struct Observed {
    static constexpr int kTasks = 50;
    static constexpr int kThrowing = 17;
    std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(kTasks);
    std::atomic<int> sequence{0};
    int ownAt = -1;  // its place among everything the call did
    // The first task the calling thread ran itself; none when the workers took them all.
    int firstTaskHereAt = std::numeric_limits<int>::max();
    bool ownOnCaller = false;
    int ranWhenCaught = -1;
    bool caught = false;

    int Ran() const {
        int total = 0;
        for (const std::atomic<int>& r : runs) total += r.load();
        return total;
    }
    bool EachOnce() const {
        for (const std::atomic<int>& r : runs)
            if (r.load() != 1) return false;
        return true;
    }
};

const PathCase kPaths[] = {
    {"the workers share the call", Path::kWorkers},
    {"a call from inside a task", Path::kInsideATask},
    {"a pool of one thread", Path::kOneThreadPool},
    {"a call while another thread's runs", Path::kWhileAnotherCallRuns},
};

TEST(WorkerPool, RunKeepsItsPromisesOnEveryPath) {
    for (const PathCase& c : kPaths) {
        parallel::WorkerPool pool(c.path == Path::kOneThreadPool ? 1 : 3);
        Observed seen;
        CallFrom(c.path, pool, [&] {
            const std::thread::id caller = std::this_thread::get_id();
            try {
                pool.Run(
                    Observed::kTasks,
                    [&](int i) {
                        const int at = seen.sequence++;
                        if (std::this_thread::get_id() == caller)
                            seen.firstTaskHereAt = std::min(seen.firstTaskHereAt, at);
                        ++seen.runs[static_cast<std::size_t>(i)];
                        if (i == Observed::kThrowing) throw std::runtime_error("task 17");
                    },
                    [&] {
                        seen.ownAt = seen.sequence++;
                        seen.ownOnCaller = std::this_thread::get_id() == caller;
                    });
            } catch (const std::runtime_error&) {
                seen.caught = true;
                seen.ranWhenCaught = seen.Ran();
            }
        });
        EXPECT_TRUE(seen.EachOnce()) << c.name << ": " << seen.Ran() << " task runs";
        EXPECT_TRUE(seen.caught) << c.name << ": the task's exception";
        EXPECT_EQ(seen.ranWhenCaught, Observed::kTasks) << c.name << ": thrown before all ran";
        EXPECT_TRUE(seen.ownOnCaller) << c.name << ": the own work on the calling thread";
        EXPECT_GE(seen.ownAt, 0) << c.name << ": the own work ran";
        EXPECT_LT(seen.ownAt, seen.firstTaskHereAt)
            << c.name << ": the own work came after a task the caller took";
        // The pool goes on working afterwards.
        std::atomic<int> again{0};
        CallFrom(c.path, pool, [&] { pool.Run(5, [&](int) { ++again; }); });
        EXPECT_EQ(again.load(), 5) << c.name;
    }
}

TEST(WorkerPool, StartAndFinishKeepTheirPromisesOnEveryPath) {
    for (const PathCase& c : kPaths) {
        parallel::WorkerPool pool(c.path == Path::kOneThreadPool ? 1 : 3);
        Observed seen;
        bool startReturned = false;
        CallFrom(c.path, pool, [&] {
            auto task = [&](int i) {
                ++seen.runs[static_cast<std::size_t>(i)];
                if (i == Observed::kThrowing) throw std::runtime_error("task 17");
            };
            try {
                pool.Start(Observed::kTasks, task);
                startReturned = true;
                pool.Finish();
            } catch (const std::runtime_error&) {
                seen.caught = true;
                seen.ranWhenCaught = seen.Ran();
            }
        });
        EXPECT_TRUE(seen.EachOnce()) << c.name << ": " << seen.Ran() << " task runs";
        EXPECT_TRUE(startReturned) << c.name << ": the exception came out of Start";
        EXPECT_TRUE(seen.caught) << c.name << ": the task's exception from Finish";
        EXPECT_EQ(seen.ranWhenCaught, Observed::kTasks) << c.name << ": thrown before all ran";
        // Nothing is left over for a later Finish.
        EXPECT_NO_THROW(CallFrom(c.path, pool, [&] { pool.Finish(); })) << c.name;
    }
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
