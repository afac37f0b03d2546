// The threads of a worker pool: each started with a small stack of its own size, all joined
// at the end. A thread the system will not start (too little address space for its stack, a
// cap on the processes or threads of the user) is left out and reported, never waited for.
#pragma once

#include <cstddef>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#else
#include <thread>
#endif

namespace parallel {

class WorkerThreads {
public:
    using Entry = void (*)(void*);
    // Every thread runs entry(context) with a stack of stackBytes (the system's least if more).
    WorkerThreads(Entry entry, void* context, std::size_t stackBytes)
        : entry_(entry), context_(context), stackBytes_(stackBytes) {}
    ~WorkerThreads() { JoinAll(); }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts one more thread; false when the system would not start it.
    bool StartOne();
    // Waits for every started thread to return from its entry.
    void JoinAll();
    int Count() const { return static_cast<int>(threads_.size()); }

private:
#if defined(__linux__)
    static void* Trampoline(void* self);
    std::vector<pthread_t> threads_;
#else
    std::vector<std::thread> threads_;
#endif
    Entry entry_;
    void* context_;
    std::size_t stackBytes_;
};

}  // namespace parallel
