#include "geometry/vertex_transforms.h"

#include <cmath>

namespace {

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

}  // namespace

void ApplyMatrixTransfer(const MatrixTransfer& m, Scene& target, VertexList& staging) {
    const int count = target.Count();
    staging.clear();
    staging.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vertex& v = target.At(i);
        Vertex moved;
        moved.x = ((m[0][0] * v.x + m[0][1] * v.y) + m[0][2] * v.z) + m[0][3] * 1.0;
        moved.y = ((m[1][0] * v.x + m[1][1] * v.y) + m[1][2] * v.z) + m[1][3] * 1.0;
        moved.z = ((m[2][0] * v.x + m[2][1] * v.y) + m[2][2] * v.z) + m[2][3] * 1.0;
        staging.push_back(moved);
    }
    for (int i = 0; i < count; ++i) {
        target.Replace(i, staging[static_cast<std::size_t>(i)]);
    }
    VertexList().swap(staging);
}

void PrepareStaging(const Scene& target, VertexList& staging) {
    staging.clear();
    staging.resize(target.Vertices().size());
    VertexList().swap(staging);
}

void TurnLeft(Scene& target, VertexList& staging) {
    const double c = std::cos(TURN_ANGLE);
    const double s = std::sin(TURN_ANGLE);
    const MatrixTransfer m{{
        {c, s, 0.0, 0.0},
        {-s, c, 0.0, 0.0},
        {0.0, 0.0, 1.0, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target, staging);
}

void TurnUp(Scene& target, VertexList& staging) {
    const double c = std::cos(TURN_ANGLE);
    const double s = std::sin(TURN_ANGLE);
    const MatrixTransfer m{{
        {c, 0.0, -s, 0.0},
        {0.0, 1.0, 0.0, 0.0},
        {s, 0.0, c, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target, staging);
}

void TurnDown(Scene& target, VertexList& staging) {
    const double c = std::cos(TURN_ANGLE);
    const double s = std::sin(TURN_ANGLE);
    const MatrixTransfer m{{
        {1.0, 0.0, 0.0, 0.0},
        {0.0, c, s, 0.0},
        {0.0, -s, c, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target, staging);
}

void ZoomIn(Scene& target, VertexList& staging) {
    const MatrixTransfer m{{
        {1.001, 0.0, 0.0, 0.0},
        {0.0, 1.001, 0.0, 0.0},
        {0.0, 0.0, 1.0, 3.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target, staging);
}

void ZoomOut(Scene& target, VertexList& staging) {
    const MatrixTransfer m{{
        {0.999, 0.0, 0.0, 0.0},
        {0.0, 0.999, 0.0, 0.0},
        {0.0, 0.0, 1.0, -3.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    ApplyMatrixTransfer(m, target, staging);
}

void DriftStep(Scene& target, VertexList& staging) {
    const Vertex& q = target.AtFirst();
    const double dx = DriftAlong(q.x);
    const double dy = DriftAlong(q.y);
    const double dz = DriftAlong(q.z);
    if (dx == 0.0 && dy == 0.0 && dz == 0.0) {
        return;
    }
    ApplyMatrixTransfer(Translation(dx, dy, dz), target, staging);
}
