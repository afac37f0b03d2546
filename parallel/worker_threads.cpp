/*
 * Starts threads one at a time on a shared entry and context, and keeps their handles until
 * JoinAll waits for them; Linux uses pthreads to choose the stack size, other platforms
 * std::thread.
 */
#include "parallel/worker_threads.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <new>

namespace parallel {

#if defined(__linux__)

namespace {

// Starts entry(context) with the given stack; false when the system will not.
bool StartWithStack(void* (*entry)(void*), void* context, std::size_t stackBytes,
                    pthread_t* thread) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    // A size below PTHREAD_STACK_MIN would be refused with EINVAL, so it is raised to that.
    pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackBytes, PTHREAD_STACK_MIN));
    const bool started = pthread_create(thread, &attributes, entry, context) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

}  // namespace

void* WorkerThreads::Trampoline(void* self) {
    auto* threads = static_cast<WorkerThreads*>(self);
    threads->entry_(threads->context_);
    return nullptr;
}

bool WorkerThreads::StartOne() {
    try {
        // Room comes before the thread: push_back then cannot throw and lose the handle of a
        // running thread.
        threads_.reserve(threads_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    pthread_t thread;
    if (!StartWithStack(&Trampoline, this, stackBytes_, &thread)) return false;
    threads_.push_back(thread);
    return true;
}

void WorkerThreads::JoinAll() {
    for (pthread_t thread : threads_) pthread_join(thread, nullptr);
    // Joining a pthread twice is undefined; emptying the list makes the destructor's JoinAll
    // harmless after an earlier call.
    threads_.clear();
}

#else

// Elsewhere the standard threads, whose stacks are the system's default.
bool WorkerThreads::StartOne() {
    try {
        // Failed allocation and failed thread start both throw here, leaving the list unchanged.
        threads_.emplace_back(entry_, context_);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void WorkerThreads::JoinAll() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

#endif

}  // namespace parallel
