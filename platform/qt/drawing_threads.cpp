#include "platform/qt/drawing_threads.h"

#include "parallel/worker_pool.h"

#include <QAccessible>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

namespace platform {

namespace {

// In this program Qt's pool only shares the fills of Qt's own widgets (header lines, frames),
// which are small: one thread is all Qt needs not to wait for good.
constexpr int kQtPoolThreads = 1;
// A part of a fill keeps a few scan-line buffers of some tens of kilobytes on its stack.
constexpr std::size_t kQtPoolStackBytes = std::size_t{512} << 10;

bool g_started = false;
bool g_lostAThread = false;

// The threads of this process as the system counts them; -1 when it cannot be read.
int ThreadsOfProcess() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "Threads:") {
            int threads = -1;
            status >> threads;
            return threads;
        }
    }
    return -1;
}

void StartQtPoolThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool) return;
    pool->setExpiryTimeout(-1);
    pool->setStackSize(static_cast<uint>(kQtPoolStackBytes));
    pool->setMaxThreadCount(kQtPoolThreads);
    // Each task holds its thread until all are asked for, so that every start needs a thread of
    // its own. Nothing waits for the tasks: a thread that never started never takes its permit,
    // which is shared so that it outlives this call. Whether a start made its thread shows at
    // once in the process's count, as no other thread comes or goes meanwhile.
    auto hold = std::make_shared<QSemaphore>();
    int started = 0;
    int tasks = 0;
    while (started < kQtPoolThreads) {
        const int before = ThreadsOfProcess();
        pool->start([hold] { hold->acquire(); });
        ++tasks;
        if (before > 0 && ThreadsOfProcess() <= before) {
            // Qt could not start it; in the pool's eyes the thread stays busy for good.
            g_lostAThread = true;
            break;
        }
        ++started;
    }
    // A permit for every task, also the one taken for lost: an idle thread the pool already
    // had may have run it, and would otherwise wait for good (and the pool's waitForDone at
    // exit with it). A task that never runs leaves its permit unused.
    hold->release(tasks);
    // The pool counts a lost thread among the busy ones, so it is allowed one more: the started
    // threads then take every part, and no thread is ever started later. With none started,
    // Qt tries again when it first needs one, as it would have anyway.
    pool->setMaxThreadCount(std::max(started, 1) + (g_lostAThread ? 1 : 0));
}

}  // namespace

void StartDrawingThreadsEarly() {
    if (g_started) return;
    g_started = true;
    // Qt's own threads first. The accessibility bridge, which Qt makes when the first window
    // shows, talks to the session bus from a thread of its own and waits for that thread for
    // good: it must not find the last thread the system allows taken by a pool.
    QAccessible::isActive();
    StartQtPoolThreads();
    parallel::SharedWorkerPool();
}

bool QtPoolLostAThread() { return g_lostAThread; }

}  // namespace platform
