// The one in-memory copy of the loaded picture: the triangles' corner points, in file order,
// and the start point that drives the drift step. Triangle t is vertices 3t, 3t+1, 3t+2;
// a trailing group of one or two vertices belongs to no triangle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

struct Vertex {
    double x;
    double y;
    double z;
};

// The vertex list's allocator: a list grown by resize leaves its new vertices unwritten, since
// the reader and the transforms write every one of them themselves, in parallel. Writing them
// first would cost a pass over the whole model, on one thread, before the real work began.
template <typename T>
struct UnwrittenGrowth : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnwrittenGrowth<U>;
    };
    UnwrittenGrowth() = default;
    template <typename U>
    UnwrittenGrowth(const UnwrittenGrowth<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using VertexList = std::vector<Vertex, UnwrittenGrowth<Vertex>>;

class Scene {
public:
    Scene() : atFirst_{0.0, 0.0, 0.0} {}
    ~Scene() {}

    void Append(const Vertex& v) { vertices_.push_back(v); }
    void Reserve(std::size_t count) { vertices_.reserve(count); }
    int Count() const { return static_cast<int>(vertices_.size()); }
    const Vertex& At(int i) const { return vertices_[static_cast<std::size_t>(i)]; }
    void Replace(int i, const Vertex& v) { vertices_[static_cast<std::size_t>(i)] = v; }
    int TriangleCount() const { return Count() / 3; }

    const VertexList& Vertices() const { return vertices_; }
    VertexList& MutableVertices() { return vertices_; }

    const Vertex& AtFirst() const { return atFirst_; }
    void SetAtFirst(const Vertex& v) { atFirst_ = v; }

    // A drift step taken but not yet written into the vertices: the next pass over them writes
    // it first (geometry/vertex_transforms.h), and whoever reads them has it written before.
    bool DriftOwed() const { return driftOwed_; }
    // The step along each axis.
    const Vertex& OwedDrift() const { return owedDrift_; }
    void OweDrift(const Vertex& step) {
        owedDrift_ = step;
        driftOwed_ = true;
    }
    void ClearOwedDrift() { driftOwed_ = false; }

    // A transform taken but not yet written into the vertices from SettledCount() on (those
    // before it have it, and the owed drift step, already): the reader writes it a stretch at
    // a time as it comes to them (geometry/vertex_transforms.h). Rows as MatrixTransfer's.
    using OwedMatrix = std::array<std::array<double, 4>, 4>;
    bool TurnOwed() const { return turnOwed_; }
    const OwedMatrix& OwedTurn() const { return owedTurn_; }
    void OweTurn(const OwedMatrix& m) {
        owedTurn_ = m;
        turnOwed_ = true;
    }
    std::size_t SettledCount() const { return settled_; }
    void SetSettledCount(std::size_t count) { settled_ = count; }
    void ClearOwedTurn() {
        turnOwed_ = false;
        settled_ = 0;
    }

private:
    VertexList vertices_;
    Vertex atFirst_;
    Vertex owedDrift_{0.0, 0.0, 0.0};
    bool driftOwed_ = false;
    OwedMatrix owedTurn_{};
    bool turnOwed_ = false;
    std::size_t settled_ = 0;
};

// The process's scene, defined with the other globals in their construction order.
extern Scene scene;
