#include "platform/qt/thread_memory.h"

#if defined(__linux__)
#include <malloc.h>
#endif

namespace platform {

void LimitThreadArenas() {
#if defined(M_ARENA_MAX)
    // The main thread's arena and one for all the others.
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace platform
