// One set of worker threads for the whole process, started on first use and sized once from the
// cores the process may run on. Every parallel part of the program (the rasterizer's row bands,
// the reading of a scene, the formatting of the table) hands its work to it, so no thread is
// ever started for a single paint or load.
//
// Run spreads tasks 0 ... count-1 over the workers and the calling thread and returns once all
// have run. A call made from inside a task, or while another thread's call is under way, runs
// its tasks on the calling thread, so nesting never waits on itself; so does a call on a pool
// whose threads could not be started, and one in a child process forked from the one that
// started the workers, which has none of them. On every path each task runs once, whatever the
// others throw, and the first exception a task throws is thrown again once all have run.
//
// Shared between threads: the task, its count and the next index, the failure and the count of
// busy workers, all under lock_; the thread whose call is under way holds runLock_ until every
// worker has come back, so the task outlives every use of it.
#pragma once

#include "parallel/worker_threads.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <utility>

namespace parallel {

class WorkerPool {
public:
    // threads counts the calling thread: threads - 1 workers are asked for (none for 1 or less);
    // those the system will not start are done without.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that share a Run, the caller included.
    int Threads() const { return workers_.Count() + 1; }

    template <typename Task>
    void Run(int count, Task&& task) {
        Run(count, std::forward<Task>(task), [] {});
    }
    // The same, with own work for the calling thread alone (such as talking to the window
    // system), done first while the workers start on the tasks; the caller then joins them.
    // Where the call runs alone, the own work comes first too, then every task. Should the own
    // work throw, the tasks still run, and its exception is the one thrown.
    template <typename Task, typename Own>
    void Run(int count, Task&& task, Own&& own) {
        auto* t = &task;
        auto* o = &own;
        Dispatch(
            count, [](void* c, int i) { (*static_cast<decltype(t)>(c))(i); }, t,
            [](void* c) { (*static_cast<decltype(o)>(c))(); }, o);
    }

    // Starts tasks 0 ... count-1 on the workers and returns at once, so that the caller can go
    // on with other work; Finish then takes the tasks still left and waits for the rest. The
    // task must live until Finish. Runs the tasks at once, on the calling thread, where Run
    // would run them alone (no workers, inside a task, another thread's call under way). Every
    // Start is followed by a Finish on the same thread; calls in between run alone. On every
    // path a task's exception comes out of the Finish, never out of Start; a Finish with
    // nothing started does nothing.
    template <typename Task>
    void Start(int count, Task& task) {
        StartTasks(
            count, [](void* c, int i) { (*static_cast<Task*>(c))(i); }, &task);
    }
    void Finish();

private:
    using TaskFunction = void (*)(void*, int);
    using OwnFunction = void (*)(void*);

    void Dispatch(int count, TaskFunction task, void* taskContext, OwnFunction own,
                  void* ownContext);
    void StartTasks(int count, TaskFunction task, void* taskContext);
    // Hands the tasks to the workers and returns; false, having run none, when the call must
    // run alone.
    bool Begin(int count, TaskFunction task, void* taskContext);
    // Joins the tasks handed out, waits for the workers, and releases the pool.
    std::exception_ptr Join();
    void WorkerLoop();
    // Takes tasks until none are left; keeps the first exception.
    void TakeTasks();

    WorkerThreads workers_;
    long owner_ = 0;      // the process whose threads the workers are
    std::mutex runLock_;  // held by the thread whose Run is under way

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    unsigned long generation_ = 0;
    bool stopping_ = false;
    int busyWorkers_ = 0;

    TaskFunction task_ = nullptr;
    void* taskContext_ = nullptr;
    int count_ = 0;
    int next_ = 0;  // guarded by lock_, taken in steps of one: tasks are few and coarse
    std::exception_ptr failure_;
};

// How many cores the process may run on (its affinity mask), at least 1.
int AllowedCores();

// The process's pool, with one thread per allowed core (at most kMaxThreads).
WorkerPool& SharedWorkerPool();
inline constexpr int kMaxThreads = 64;

// A worker's stack. The deepest a task was seen to go is 16 KB (the pages of the workers'
// stacks in /proc/PID/smaps after a load of 10^7 triangles and its turns); this leaves room
// many times over, while a thread reserves a sixteenth of the 8 MB of the system's default.
inline constexpr std::size_t kWorkerStackBytes = std::size_t{512} << 10;

}  // namespace parallel
