#include "platform/qt/drawing_threads.h"

#include "parallel/worker_pool.h"

#include <QSemaphore>
#include <QThreadPool>

namespace platform {

void StartDrawingThreadsEarly() {
    // The process's own workers too: each thread's stack is address space a scarce run lacks.
    parallel::SharedWorkerPool();
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int threads = pool->maxThreadCount();
    // Each task holds its thread until all have started, so that no two share one. The tasks
    // are then waited for one by one: waitForDone would also end the threads.
    QSemaphore started;
    QSemaphore release;
    QSemaphore ended;
    for (int i = 0; i < threads; ++i) {
        pool->start([&] {
            started.release();
            release.acquire();
            ended.release();
        });
    }
    started.acquire(threads);
    release.release(threads);
    ended.acquire(threads);
}

}  // namespace platform
