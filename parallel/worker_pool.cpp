#include "parallel/worker_pool.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <unistd.h>
#endif

namespace parallel {

namespace {

// Set on the pool's own threads and on a thread inside Run, whose nested calls run inline.
thread_local bool insideRun = false;
// The pool whose tasks this thread has started and not yet finished.
thread_local const WorkerPool* startedHere = nullptr;
// A task's exception from a Start this thread ran alone, for that pool's next Finish here.
thread_local const WorkerPool* failedAloneIn = nullptr;
thread_local std::exception_ptr failedAlone;

// Runs every task on this thread; gives the first exception, once all have run.
std::exception_ptr RunAlone(int count, void (*task)(void*, int), void* context) {
    std::exception_ptr failure;
    for (int i = 0; i < count; ++i) {
        try {
            task(context, i);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    return failure;
}

long ThisProcess() {
#if defined(__linux__)
    return static_cast<long>(getpid());
#else
    return 0;
#endif
}

}  // namespace

WorkerPool::WorkerPool(int threads)
    : workers_([](void* pool) { static_cast<WorkerPool*>(pool)->WorkerLoop(); }, this,
               kWorkerStackBytes),
      owner_(ThisProcess()) {
    const int workers = std::clamp(threads, 1, kMaxThreads) - 1;
    // A thread the system will not start leaves the pool smaller; the caller still works.
    while (workers_.Count() < workers && workers_.StartOne()) {}
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    workers_.JoinAll();
}

bool WorkerPool::Begin(int count, TaskFunction task, void* taskContext) {
    if (workers_.Count() == 0 || count <= 0 || insideRun || ThisProcess() != owner_ ||
        !runLock_.try_lock()) {
        return false;
    }
    insideRun = true;
    {
        std::lock_guard<std::mutex> hold(lock_);
        task_ = task;
        taskContext_ = taskContext;
        count_ = count;
        next_ = 0;
        failure_ = nullptr;
        busyWorkers_ = workers_.Count();
        ++generation_;
    }
    wake_.notify_all();
    return true;
}

std::exception_ptr WorkerPool::Join() {
    TakeTasks();
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> hold(lock_);
        finished_.wait(hold, [this] { return busyWorkers_ == 0; });
        failure = failure_;
        failure_ = nullptr;
        task_ = nullptr;
    }
    insideRun = false;
    runLock_.unlock();
    return failure;
}

void WorkerPool::Dispatch(int count, TaskFunction task, void* taskContext, OwnFunction own,
                          void* ownContext) {
    const bool shared = Begin(count, task, taskContext);
    // The own work first on either path: with the workers it overlaps their tasks.
    std::exception_ptr ownFailure;
    try {
        own(ownContext);
    } catch (...) {
        ownFailure = std::current_exception();
    }
    const std::exception_ptr failure = shared ? Join() : RunAlone(count, task, taskContext);
    if (ownFailure) std::rethrow_exception(ownFailure);
    if (failure) std::rethrow_exception(failure);
}

void WorkerPool::StartTasks(int count, TaskFunction task, void* taskContext) {
    if (Begin(count, task, taskContext)) {
        startedHere = this;
        return;
    }
    std::exception_ptr failure = RunAlone(count, task, taskContext);
    if (failure && failedAloneIn != this) {
        failedAloneIn = this;
        failedAlone = std::move(failure);
    }
}

void WorkerPool::Finish() {
    std::exception_ptr failure;
    if (startedHere == this) {
        startedHere = nullptr;
        failure = Join();
    }
    if (failedAloneIn == this) {
        if (!failure) failure = std::move(failedAlone);
        failedAlone = nullptr;
        failedAloneIn = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
}

void WorkerPool::TakeTasks() {
    for (;;) {
        int index;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (next_ >= count_) return;
            index = next_++;
        }
        try {
            task_(taskContext_, index);
        } catch (...) {
            std::lock_guard<std::mutex> hold(lock_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

void WorkerPool::WorkerLoop() {
    insideRun = true;
    unsigned long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        TakeTasks();
        bool last;
        {
            std::lock_guard<std::mutex> hold(lock_);
            last = --busyWorkers_ == 0;
        }
        if (last) finished_.notify_one();
    }
}

int AllowedCores() {
    int cores = 0;
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
    // Also the fallback when the affinity call fails; hardware_concurrency may itself return 0,
    // hence the floor of 1.
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(cores, 1);
}

WorkerPool& SharedWorkerPool() {
    // Never destroyed: workers may still be asked for work while other globals go at exit.
    static WorkerPool* const pool = new WorkerPool(std::min(AllowedCores(), kMaxThreads));
    return *pool;
}

}  // namespace parallel
