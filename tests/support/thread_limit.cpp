// Threads the system will not start, on demand, for tests of a process that must do without
// them. Preloaded (LD_PRELOAD), it stands in for pthread_create:
//   VELTRANO_THREADS_ALLOWED=N  at most N threads alive at once, the main thread included, as
//                               under a cap on the user's processes (RLIMIT_NPROC);
//   VELTRANO_THREAD_REFUSED=K   only the K-th start (counted from 0) is refused.
// A refused start fails with EAGAIN, as the system's does.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<int> alive{1};
std::atomic<int> starts{0};

struct Start {
    void* (*entry)(void*);
    void* argument;
};

void Ended(void*) { alive.fetch_sub(1); }

void* Run(void* start) {
    const Start s = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    void* result = nullptr;
    pthread_cleanup_push(Ended, nullptr);
    result = s.entry(s.argument);
    pthread_cleanup_pop(1);
    return result;
}

int Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : -1;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*entry)(void*), void* argument) {
    static const auto create = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    const int allowed = Setting("VELTRANO_THREADS_ALLOWED");
    if (starts.fetch_add(1) == Setting("VELTRANO_THREAD_REFUSED")) return EAGAIN;
    if (alive.fetch_add(1) >= allowed && allowed >= 0) {
        alive.fetch_sub(1);
        return EAGAIN;
    }
    auto* start = new (std::nothrow) Start{entry, argument};
    const int status = start != nullptr ? create(thread, attributes, Run, start) : EAGAIN;
    if (status != 0) {
        delete start;
        alive.fetch_sub(1);
    }
    return status;
}
