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

// Calls work(begin, end) over consecutive parts of [from, to), on the worker pool when there is
// enough to share.
template <typename Work>
void ForParts(std::size_t from, std::size_t to, Work&& work) {
    parallel::WorkerPool& pool = parallel::SharedWorkerPool();
    const std::size_t count = to - from;
    const std::size_t parts = PartsFor(count);
    if (parts <= 1) {
        work(from, to);
        return;
    }
    pool.Run(static_cast<int>(parts), [&](int part) {
        const auto p = static_cast<std::size_t>(part);
        work(from + count * p / parts, from + count * (p + 1) / parts);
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

// The vertices [begin, end) each through m[0], ..., m[count - 1], in order.
void MoveRange(const MatrixTransfer* const* m, int count, Vertex* vertices, std::size_t begin,
               std::size_t end) {
    for (std::size_t i = MoveInLanes(m, count, vertices, begin, end); i < end; ++i) {
        for (int k = 0; k < count; ++k) vertices[i] = Moved(*m[k], vertices[i]);
    }
}

// What the scene owes its vertices from SettledCount() on: the drift step, then the transform,
// as the matrices to take each vertex through in that order.
struct Owed {
    MatrixTransfer matrices[3];
    const MatrixTransfer* order[3];
    int count = 0;
    void Add(const MatrixTransfer& m) {
        matrices[count] = m;
        order[count] = &matrices[count];
        ++count;
    }
};

Owed OwedBy(const Scene& target) {
    Owed owed;
    if (target.DriftOwed()) {
        const Vertex& step = target.OwedDrift();
        owed.Add(Translation(step.x, step.y, step.z));
    }
    if (target.TurnOwed()) owed.Add(target.OwedTurn());
    return owed;
}

void ClearOwed(Scene& target) {
    target.ClearOwedDrift();
    target.ClearOwedTurn();
}

// The vertices from `from` on through the matrices, in one pass on the pool.
void MoveAll(const Owed& owed, Scene& target, std::size_t from) {
    Vertex* const vertices = target.MutableVertices().data();
    ForParts(from, target.Vertices().size(), [&](std::size_t begin, std::size_t end) {
        MoveRange(owed.order, owed.count, vertices, begin, end);
    });
}

}  // namespace

bool PainterSettles(const Scene& target) {
    return target.Vertices().size() >= kVerticesSettledAsRead &&
           parallel::SharedWorkerPool().Threads() <= 2;
}

void ApplyMatrixTransfer(const MatrixTransfer& m, Scene& target) {
    if (target.TurnOwed()) SettleDrift(target);
    if (PainterSettles(target)) {
        target.OweTurn(m);
        return;
    }
    Owed owed = OwedBy(target);
    ClearOwed(target);
    owed.Add(m);
    MoveAll(owed, target, 0);
}

void SettleDrift(Scene& target) {
    const Owed owed = OwedBy(target);
    if (owed.count == 0) return;
    const std::size_t from = target.SettledCount();
    ClearOwed(target);
    MoveAll(owed, target, from);
}

void SettleThrough(Scene& target, std::size_t end) {
    if (!target.TurnOwed()) {
        // No transform since the last paint, at most a drift step: one pass on the pool.
        SettleDrift(target);
        return;
    }
    const std::size_t count = target.Vertices().size();
    const std::size_t from = target.SettledCount();
    end = std::min(end, count);
    if (end <= from) return;
    const Owed owed = OwedBy(target);
    MoveRange(owed.order, owed.count, target.MutableVertices().data(), from, end);
    if (end == count) {
        ClearOwed(target);
    } else {
        target.SetSettledCount(end);
    }
}

Vertex SettledVertex(const Scene& target, int i) {
    Vertex v = target.At(i);
    if (static_cast<std::size_t>(i) < target.SettledCount()) return v;
    const Owed owed = OwedBy(target);
    for (int k = 0; k < owed.count; ++k) v = Moved(*owed.order[k], v);
    return v;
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
    if (target.DriftOwed() || target.TurnOwed()) {
        ApplyMatrixTransfer(Translation(dx, dy, dz), target);
        return;
    }
    target.OweDrift({dx, dy, dz});
}
