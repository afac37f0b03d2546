#include "scene/model_room.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint64_t kVertexBytes = sizeof(Vertex);

}  // namespace

ModelRoom::ModelRoom(std::uint64_t bytes, std::uint64_t keptBack,
                     std::uint64_t bytesBesidePerVertex)
    : bytes_(bytes > keptBack ? bytes - keptBack : 0),
      perVertex_(kVertexBytes + bytesBesidePerVertex) {}

std::size_t ModelRoom::MostVertices() const {
    if (!Limited()) return SIZE_MAX;
    return static_cast<std::size_t>(std::min<std::uint64_t>(bytes_ / perVertex_, SIZE_MAX));
}

bool ModelRoom::AllowsGrowth(std::size_t from, std::size_t to) const {
    return LargestGrowth(from, to) == to;
}

std::size_t ModelRoom::LargestGrowth(std::size_t from, std::size_t wanted) const {
    if (!Limited()) return wanted;
    // The old block, then the new one with what comes with each of its vertices.
    const std::uint64_t old = kVertexBytes * from;
    if (old >= bytes_) return 0;
    const std::uint64_t most = (bytes_ - old) / perVertex_;
    return static_cast<std::size_t>(std::min<std::uint64_t>(most, wanted));
}

bool MakeRoomFor(VertexList& vertices, std::size_t count, const ModelRoom& room) {
    const std::size_t capacity = vertices.capacity();
    if (count <= capacity) return true;
    // Twice the block, as the list would grow by itself.
    const std::size_t wanted = std::max(count, capacity > SIZE_MAX / 2 ? SIZE_MAX : 2 * capacity);
    const std::size_t block = room.LargestGrowth(capacity, std::min(wanted, room.MostVertices()));
    if (block < count) return false;
    try {
        vertices.reserve(block);
        return true;
    } catch (const std::bad_alloc&) {}
    // A larger block than needed was only a way to grow less often.
    if (block == count) return false;
    try {
        vertices.reserve(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
