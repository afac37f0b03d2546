// The six transforms of the whole model. Each builds its MatrixTransfer afresh and applies it
// to every vertex of the scene; the shell calls them on the process's globals.
//
// Shared between threads: a transform on a large model splits the vertex list into
// consecutive parts, and each of the pool's tasks reads and rewrites only its own part; the
// calling thread touches the list only before and after, and the pool's Run returning is where
// they meet. The scene's owed drift is read and cleared on the calling thread alone.
#pragma once

#include "geometry/matrix_transfer.h"
#include "scene/scene_model.h"

inline constexpr double TURN_ANGLE = 0.03;

// For each vertex, in order, and each of the first three rows r:
//   v'[r] = ((m[r][0]*x + m[r][1]*y) + m[r][2]*z) + m[r][3]*1.0
// in double precision from the vertex's old coordinates, written over them: each new vertex
// depends on its own old coordinates alone, so parts of the list are rewritten side by side on
// the worker pool and no second list is needed. A drift step the scene owes is applied to each
// vertex first, in the same pass: the bits are those of the two transforms one after the other.
void ApplyMatrixTransfer(const MatrixTransfer& m, Scene& target = scene);

// Writes the drift step the scene owes, if any, into its vertices; call before reading them.
void SettleDrift(Scene& target = scene);
// Vertex i as it is once the owed drift is written, leaving the scene as it is.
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
