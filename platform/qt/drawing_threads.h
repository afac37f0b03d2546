// Qt's raster engine splits large fills among the threads of the global thread pool and waits
// for every part. When memory is short a thread may fail to start, and the part given to it
// never runs: the paint then waits for good. So the pool's threads are all started while memory
// is plentiful, and kept.
#pragma once

namespace platform {

// Starts every thread of Qt's global pool, and the process's worker pool, now and keeps them
// for the rest of the run.
void StartDrawingThreadsEarly();

}  // namespace platform
