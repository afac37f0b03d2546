#include "geometry/vertex_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/vertex_lanes.h"
#include "parallel/worker_pool.h"

namespace {

// Below this many vertices a model is done on the calling thread at once.
constexpr std::size_t kVerticesPerPart = std::size_t{1} << 16;

// The parts a list of `count` vertices is shared out in: one for a small list.
std::size_t PartsFor(std::size_t count) {
    return std::min<std::size_t>(
        count / kVerticesPerPart + 1,
        4 * static_cast<std::size_t>(parallel::SharedWorkerPool().Threads()));
}

// Calls work(begin, end) over consecutive parts of [0, count), on the worker pool when there is
// enough to share.
template <typename Work>
void ForParts(std::size_t count, Work&& work) {
    parallel::WorkerPool& pool = parallel::SharedWorkerPool();
    const std::size_t parts = PartsFor(count);
    if (parts <= 1) {
        work(std::size_t{0}, count);
        return;
    }
    pool.Run(static_cast<int>(parts), [&](int part) {
        const auto p = static_cast<std::size_t>(part);
        work(count * p / parts, count * (p + 1) / parts);
    });
}

// Any |step| below this keeps a finite coordinate finite: the sum stays within half a unit
// in the last place of the largest double, so it rounds to a finite value.
constexpr double kLargestSafeStep = 0x1p970;

double DriftAlong(double component) {
    if (component == 0.0) {
        return 0.0;
    }
    const double step = -1.0 / component;
    // Also false for a NaN component.
    return std::fabs(step) < kLargestSafeStep ? step : 0.0;
}

MatrixTransfer Translation(double dx, double dy, double dz) {
    return {{
        {1.0, 0.0, 0.0, dx},
        {0.0, 1.0, 0.0, dy},
        {0.0, 0.0, 1.0, dz},
        {0.0, 0.0, 0.0, 1.0},
    }};
}

Vertex Moved(const MatrixTransfer& m, const Vertex& v) {
    Vertex moved;
    moved.x = ((m[0][0] * v.x + m[0][1] * v.y) + m[0][2] * v.z) + m[0][3] * 1.0;
    moved.y = ((m[1][0] * v.x + m[1][1] * v.y) + m[1][2] * v.z) + m[1][3] * 1.0;
    moved.z = ((m[2][0] * v.x + m[2][1] * v.y) + m[2][2] * v.z) + m[2][3] * 1.0;
    return moved;
}

// The vertices [begin, end) each through every matrix of `m`, in order.
template <std::size_t kCount>
void MoveRange(const MatrixTransfer* const (&m)[kCount], Vertex* vertices, std::size_t begin,
               std::size_t end) {
    for (std::size_t i = MoveInLanes(m, kCount, vertices, begin, end); i < end; ++i) {
        for (std::size_t k = 0; k < kCount; ++k) vertices[i] = Moved(*m[k], vertices[i]);
    }
}

// Every vertex through `first` and then `second`, in one pass.
void ApplyTwice(const MatrixTransfer& first, const MatrixTransfer& second, Scene& target) {
    Vertex* const vertices = target.MutableVertices().data();
    const MatrixTransfer* const both[] = {&first, &second};
    ForParts(target.Vertices().size(),
             [&](std::size_t begin, std::size_t end) { MoveRange(both, vertices, begin, end); });
}

}  // namespace

void ApplyMatrixTransfer(const MatrixTransfer& m, Scene& target) {
    if (target.DriftOwed()) {
        const Vertex& step = target.OwedDrift();
        target.ClearOwedDrift();
        ApplyTwice(Translation(step.x, step.y, step.z), m, target);
        return;
    }
    Vertex* const vertices = target.MutableVertices().data();
    const MatrixTransfer* const once[] = {&m};
    ForParts(target.Vertices().size(),
             [&](std::size_t begin, std::size_t end) { MoveRange(once, vertices, begin, end); });
}

void SettleDrift(Scene& target) {
    if (!target.DriftOwed()) return;
    const Vertex step = target.OwedDrift();
    target.ClearOwedDrift();
    ApplyMatrixTransfer(Translation(step.x, step.y, step.z), target);
}

Vertex SettledVertex(const Scene& target, int i) {
    const Vertex& v = target.At(i);
    if (!target.DriftOwed()) return v;
    const Vertex& step = target.OwedDrift();
    return Moved(Translation(step.x, step.y, step.z), v);
}

void TurnLeft(Scene& target) {
    const double c = std::cos(TURN_ANGLE);
    const double s = std::sin(TURN_ANGLE);
    const MatrixTransfer m{{
        {c, s, 0.0, 0.0},
        {-s, c, 0.0, 0.0},
        {0.0, 0.0, 1.0, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target);
}

void TurnUp(Scene& target) {
    const double c = std::cos(TURN_ANGLE);
    const double s = std::sin(TURN_ANGLE);
    const MatrixTransfer m{{
        {c, 0.0, -s, 0.0},
        {0.0, 1.0, 0.0, 0.0},
        {s, 0.0, c, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target);
}

void TurnDown(Scene& target) {
    const double c = std::cos(TURN_ANGLE);
    const double s = std::sin(TURN_ANGLE);
    const MatrixTransfer m{{
        {1.0, 0.0, 0.0, 0.0},
        {0.0, c, s, 0.0},
        {0.0, -s, c, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target);
}

void ZoomIn(Scene& target) {
    const MatrixTransfer m{{
        {1.001, 0.0, 0.0, 0.0},
        {0.0, 1.001, 0.0, 0.0},
        {0.0, 0.0, 1.0, 3.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target);
}

void ZoomOut(Scene& target) {
    const MatrixTransfer m{{
        {0.999, 0.0, 0.0, 0.0},
        {0.0, 0.999, 0.0, 0.0},
        {0.0, 0.0, 1.0, -3.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target);
}

void DriftStep(Scene& target) {
    const Vertex& q = target.AtFirst();
    const double dx = DriftAlong(q.x);
    const double dy = DriftAlong(q.y);
    const double dz = DriftAlong(q.z);
    if (dx == 0.0 && dy == 0.0 && dz == 0.0) {
        return;
    }
    if (target.DriftOwed()) {
        ApplyMatrixTransfer(Translation(dx, dy, dz), target);
        return;
    }
    target.OweDrift({dx, dy, dz});
}
