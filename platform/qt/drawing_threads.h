// Qt's raster engine splits large fills among the threads of Qt's global pool and waits for
// every part. Asked for a thread the system will not start, that pool keeps the part given to
// it for good: the paint waits forever, and so does the end of the application, which waits
// for the pool. So the pool gets its threads here, at the start, and is then held to those it
// has: it never starts one later, when memory or the threads the system allows may have run
// out. Qt's own threads come first, then the pool's, then the worker pool's: Qt cannot show a
// window without the first nor paint without the second, while the viewer's own work can all
// run on its calling thread.
#pragma once

namespace platform {

// Starts the threads of Qt's global pool and the process's worker pool, once, and keeps them
// for the rest of the run. Waits for no thread that may not have started.
void StartDrawingThreadsEarly();

// Whether Qt's pool holds a thread the system did not start: the pool then never becomes idle,
// and the application must not wait for it at the end.
bool QtPoolLostAThread();

}  // namespace platform
