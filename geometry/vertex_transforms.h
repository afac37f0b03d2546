// The six transforms of the whole model. Each builds its MatrixTransfer afresh and applies it
// to every vertex of the scene; the shell calls them on the process's globals.
#pragma once

#include "geometry/matrix_transfer.h"
#include "scene/load_companion.h"
#include "scene/scene_model.h"

// Where ApplyMatrixTransfer collects the new vertices; empty between transforms.
// Defined with the other globals in their construction order.
extern VertexList stagingList;

inline constexpr double TURN_ANGLE = 0.03;

// For each vertex, in order, and each of the first three rows r:
//   v'[r] = ((m[r][0]*x + m[r][1]*y) + m[r][2]*z) + m[r][3]*1.0
// in double precision from the vertex's old coordinates. The new vertices are collected in
// staging, which then takes the old list's place in the scene (the copy back, without a pass
// over the memory), and staging is emptied, releasing the old storage.
// When memory for staging cannot be had, the vertices are rewritten in place instead, with
// the same results.
void ApplyMatrixTransfer(const MatrixTransfer& m, Scene& target = scene,
                         VertexList& staging = stagingList);
// The same, each vertex rewritten where it is: no memory needed.
void ApplyMatrixTransferInPlace(const MatrixTransfer& m, Scene& target);

// Readies the staging list's storage for the first transform of a freshly loaded model: a list
// of the model's size is brought into memory and released, so the allocator, which keeps the last
// large block released, holds it in memory for the transforms to come. Leaves staging empty.
void PrepareStaging(const Scene& target = scene, VertexList& staging = stagingList);

// The same readying in parts, which the worker pool can run beside other work as a companion's
// tasks (Own does nothing): the first Plan hands out every part, and Finish (or the destructor)
// runs those not handed out and releases the list. Made once the model has its final size.
class StagingPreparation final : public LoadCompanion {
public:
    StagingPreparation(const Scene& target, VertexList& staging);
    ~StagingPreparation() override;
    StagingPreparation(const StagingPreparation&) = delete;
    StagingPreparation& operator=(const StagingPreparation&) = delete;

    int Plan(std::size_t triangles) override;
    void Task(int part) override;
    void Own() override {}
    // After the tasks handed out have run: the rest, then the list is released.
    void Finish();

private:
    // Vertices [begin, end) of the list.
    void FaultIn(std::size_t begin, std::size_t end);

    VertexList& staging_;
    int parts_ = 0;
    bool handedOut_ = false;
    bool finished_ = false;
};

// About the z axis: on the screen, where y grows downwards, the picture turns
// counter-clockwise about the origin.
void TurnLeft(Scene& target = scene, VertexList& staging = stagingList);
// About the y axis.
void TurnUp(Scene& target = scene, VertexList& staging = stagingList);
// About the x axis.
void TurnDown(Scene& target = scene, VertexList& staging = stagingList);
// x and y scaled by 1.001, z shifted by +3.
void ZoomIn(Scene& target = scene, VertexList& staging = stagingList);
// x and y scaled by 0.999, z shifted by -3.
void ZoomOut(Scene& target = scene, VertexList& staging = stagingList);
// Moves every vertex by (-1/Qx, -1/Qy, -1/Qz), Q being the scene's atFirst. An axis whose
// component is 0 (all three when the file had no start point) does not drift, nor one whose
// step would be so large that it could carry a finite coordinate to infinity: on a finite
// model the drift never produces an infinity or a NaN. When no axis drifts the model is left
// untouched.
void DriftStep(Scene& target = scene, VertexList& staging = stagingList);
