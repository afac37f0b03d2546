// How much of the memory the process can still have a loaded model may take, worked out once
// when a load begins from what the system says is left. Memory a system promises but cannot
// give would end the process from outside, with no message; the reader stops a model that
// would outgrow this room instead, as it stops one whose allocation fails.
//
// Every vertex costs more than its own 24 bytes once loaded: the caller's share of it (its row
// of the vertex table, its corners in the first paint) is counted in as well. While the list
// grows, its old block and its new one are held at once, and the old one may stay with the
// allocator afterwards, so a growth counts both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/scene_model.h"

class ModelRoom {
public:
    static constexpr std::uint64_t kUnlimited = UINT64_MAX;

    // No limit beyond what allocations themselves refuse.
    ModelRoom() = default;
    // `bytes` left to the process, of which `keptBack` stay for what does not grow with the
    // model; each vertex costs `bytesBesidePerVertex` besides itself.
    ModelRoom(std::uint64_t bytes, std::uint64_t keptBack, std::uint64_t bytesBesidePerVertex);

    bool Limited() const { return bytes_ != kUnlimited; }
    // The most vertices a model may have.
    std::size_t MostVertices() const;
    // Whether the list may move from a block of `from` vertices to one of `to`.
    bool AllowsGrowth(std::size_t from, std::size_t to) const;
    // The largest block of at most `wanted` vertices the list may move to from `from`.
    std::size_t LargestGrowth(std::size_t from, std::size_t wanted) const;

private:
    std::uint64_t bytes_ = kUnlimited;  // for the model and what comes with it
    std::uint64_t perVertex_ = 0;       // a vertex and what comes with it
};

// Gives the list room for `count` vertices, growing it geometrically where the room allows and
// otherwise as far as it allows; false, the list as it was, when `count` vertices do not fit
// or no block for them can be had.
bool MakeRoomFor(VertexList& vertices, std::size_t count, const ModelRoom& room);
