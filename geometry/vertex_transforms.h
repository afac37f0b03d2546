// The six transforms of the whole model. Each builds its MatrixTransfer afresh and applies it
// to every vertex of the scene; the shell calls them on the process's globals.
//
// Shared between threads: a transform on a large model splits the vertex list into
// consecutive parts, and each of the pool's tasks reads and rewrites only its own part; the
// calling thread touches the list only before and after, and the pool's Run returning is where
// they meet. What the scene owes (the drift, a large model's transform) is read, written into
// the vertices by SettleThrough and cleared on the calling thread alone.
#pragma once

#include <cstddef>

#include "geometry/matrix_transfer.h"
#include "scene/scene_model.h"

inline constexpr double TURN_ANGLE = 0.03;

// For each vertex, in order, and each of the first three rows r:
//   v'[r] = ((m[r][0]*x + m[r][1]*y) + m[r][2]*z) + m[r][3]*1.0
// in double precision from the vertex's old coordinates, written over them: each new vertex
// depends on its own old coordinates alone, so parts of the list are rewritten side by side on
// the worker pool and no second list is needed. A drift step the scene owes is applied to each
// vertex first, in the same pass: the bits are those of the two transforms one after the other.
// Where PainterSettles the pass is owed instead, like the drift step, and made by whoever
// reads the vertices next (SettleThrough, SettleDrift).
void ApplyMatrixTransfer(const MatrixTransfer& m, Scene& target = scene);

// From this many vertices on (a model of more triangles than the painter's batches hold), a
// pool of two threads draws each batch on its worker while the painter records the next one,
// and the painter then waits for it: there the painter writes a transform into the vertices a
// stretch at a time as it reads them, in time it would spend waiting, instead of the pool in a
// pass before the paint. With more threads the batches are drawn sooner than the painter
// records them, and the pool's pass is quicker (measured at 1e7 triangles on 15 threads: a key
// press 79 ms with the pass, 139 ms without).
inline constexpr std::size_t kVerticesSettledAsRead = std::size_t{3} << 20;
bool PainterSettles(const Scene& target);

// Writes whatever the scene owes (a drift step, a large model's transform) into its vertices,
// in one pass on the pool; call before reading them all at once.
void SettleDrift(Scene& target = scene);
// Writes what the scene owes into the vertices before `end`, for a reader going through them in
// order: a large model's transform on the calling thread, a stretch at a time; a drift step
// alone, all at once on the pool. Once the last vertex is written nothing is owed.
void SettleThrough(Scene& target, std::size_t end);
// Vertex i as it is once what is owed is written, leaving the scene as it is.
Vertex SettledVertex(const Scene& target, int i);

// About the z axis: on the screen, where y grows downwards, the picture turns
// counter-clockwise about the origin.
void TurnLeft(Scene& target = scene);
// About the y axis.
void TurnUp(Scene& target = scene);
// About the x axis.
void TurnDown(Scene& target = scene);
// x and y scaled by 1.001, z shifted by +3.
void ZoomIn(Scene& target = scene);
// x and y scaled by 0.999, z shifted by -3.
void ZoomOut(Scene& target = scene);
// Moves every vertex by (-1/Qx, -1/Qy, -1/Qz), Q being the scene's atFirst. An axis whose
// component is 0 (all three when the file had no start point) does not drift, nor one whose
// step would be so large that it could carry a finite coordinate to infinity: on a finite
// model the drift never produces an infinity or a NaN. When no axis drifts the model is left
// untouched. The step is owed to the vertices until the next pass over them (a transform, or
// SettleDrift before they are read), which then makes it in the same pass as its own work: a
// repaint's drift and the next key's turn cost one pass. A step owed already is made at once,
// in the same pass as this one.
void DriftStep(Scene& target = scene);
