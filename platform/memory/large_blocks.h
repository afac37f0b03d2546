// What the process's allocation policy for large blocks keeps back (large_block_pages.cpp):
// the last large block released, ready for the next request of its size.
#pragma once

namespace platform {

// 0 or 1: how many released large blocks the allocator holds; never more than one.
int KeptLargeBlocks();

}  // namespace platform
