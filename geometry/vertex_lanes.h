// Vertices moved several at once: each coordinate of each vertex in its own lane of a vector of
// doubles. Every lane goes through the same products and sums, in the same order, as a vertex
// moved alone (vertex_transforms.h), so the bits are the same, at a fraction of the instructions:
// a key press's two matrices cost twice the instructions of one, and it was they, not the
// memory, that set the pace of a pass.
#pragma once

#include <cstddef>

#include "geometry/matrix_transfer.h"
#include "scene/scene_model.h"

// Moves the vertices [begin, end) through m[0], ..., m[count - 1], in that order, in groups of
// several, and returns where the groups ended: the vertices from there on, fewer than a group,
// are left to the caller. Returns begin where the compiler offers no vectors, and for a count
// other than 1 or 2.
std::size_t MoveInLanes(const MatrixTransfer* const* m, int count, Vertex* vertices,
                        std::size_t begin, std::size_t end);
