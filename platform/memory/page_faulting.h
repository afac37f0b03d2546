// Bringing in fresh pages before they are written, so that the writes find them in memory: a
// fresh page costs the clearing of its bytes and, brought in by a write, a fault. The model,
// the paint batches and the list view's tables all come in this way. Plain C++ over the
// system's calls, built for Windows too (the scene reader uses it there).
#pragma once

namespace platform {

// Maps the pages that begin within [begin, end) as writable memory in one call, where the
// system can (Linux's MADV_POPULATE_WRITE); false, doing nothing, where it cannot (another
// system, a kernel before 5.14). Changes no byte: safe beside writes to the same pages, and
// on storage that has since been freed or moved.
bool PopulatePages(void* begin, void* end);

// Brings in the pages that begin within [begin, end), storage that nothing holds yet: mapped
// in one call where the system can, and otherwise by a write to each. Parts that meet share no
// page, so they can be brought in side by side.
void FaultInPages(char* begin, char* end);

}  // namespace platform
