/*
 * Grows a malloc'd block for its caller, changing the block and capacity only once realloc has
 * succeeded.
 */
#include "platform/memory/growable_buffer.h"

#include <cstdlib>
#include <limits>

namespace platform {

bool GrowBlock(void*& block, std::size_t& capacity, std::size_t held, std::size_t more,
               std::size_t valueBytes) {
    // No object is larger than the largest pointer difference.
    const std::size_t most =
        static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / valueBytes;
    // Testing held first keeps most - held from wrapping below zero.
    if (held > most || more > most - held) return false;
    const std::size_t count = held + more;
    if (count <= capacity) return true;
    // Half again: a full 16 grows to 24 for one more value, while an empty block starts at 16.
    const std::size_t grown = capacity > most / 3 * 2 ? most : capacity + capacity / 2;
    const std::size_t wanted = count > grown ? count : (grown < 16 ? 16 : grown);
    void* moved = std::realloc(block, wanted * valueBytes);
    if (moved == nullptr) return false;
    block = moved;
    capacity = wanted;
    return true;
}

}  // namespace platform
