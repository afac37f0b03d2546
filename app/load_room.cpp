#include "app/load_room.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace {

// Each vertex once loaded costs besides its own 24 bytes a copy in the transforms' staging list
// (readied during the load) and its share of a triangle's table row and paint batch entry.
// Measured by viewer_bench from 10^4 to 10^6 triangles: 190 bytes a triangle in all.
constexpr std::uint64_t kStagingBytesPerVertex = 24;
constexpr std::uint64_t kTableAndPaintBytesPerVertex = 16;
// What does not grow with the model: the reader's blocks, the notices, the window images.
constexpr std::uint64_t kKeptBack = std::uint64_t{8} << 20;

}  // namespace

ModelRoom RoomForTheLoad() {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return ModelRoom();
    }
    // The memory that can be committed, and the address space to hold it.
    return ModelRoom(std::min<std::uint64_t>(status.ullAvailPageFile, status.ullAvailVirtual),
                     kKeptBack, kStagingBytesPerVertex + kTableAndPaintBytesPerVertex);
}
