#include "app/load_room.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace {

// Each vertex once loaded costs besides its own 24 bytes its share of a triangle's table row and
// paint batch entry (viewer_bench's peaks from 10^6 to 10^7 triangles: about 87 bytes a
// triangle in all, 15 of them beside the vertices; the share is kept with room to spare).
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
                     kKeptBack, kTableAndPaintBytesPerVertex);
}
