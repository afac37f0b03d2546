// The one place where the vertex list's memory meets the operating system: bringing in the
// pages of its storage before the reader writes them, on the pool, so that the writes find
// them there.
#pragma once

// Brings in the pages that begin within [begin, end), storage that nothing holds yet, as
// writable memory: a fresh page costs the clearing of its bytes and, brought in by a write, a
// fault. Where the system maps a range in one call (Linux's MADV_POPULATE_WRITE) the pages come
// in without a fault each; elsewhere, or where the call is refused, each page takes a write.
// Parts that meet share no page, so they can be brought in side by side.
void FaultInPages(char* begin, char* end);
