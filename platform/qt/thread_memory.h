// The address space the process's threads reserve before they do any work. The C library gives
// each thread that allocates an arena of its own, up to eight a core, and each arena reserves
// 64 MB at once: with a thread per core the viewer held well over a gigabyte before any file
// was chosen, all of it counted against a cap on the address space (prlimit --as, ulimit -v)
// and lost to the model. The threads share one arena beside the main thread's instead: their
// large blocks come from mappings of their own either way, and a load or a turn measured the
// same for it, within the noise of alternated runs. (Their stacks are kept small where they are
// started: drawing_threads.cpp, parallel/worker_pool.h.)
#pragma once

namespace platform {

// Caps the allocator's arenas; called before Qt starts its first thread.
void LimitThreadArenas();

}  // namespace platform
