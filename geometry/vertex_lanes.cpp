#include "geometry/vertex_lanes.h"

#include <cstring>

#if defined(__GNUC__)

namespace {

static_assert(sizeof(Vertex) == 3 * sizeof(double), "vertices are three doubles in a row");

// A vector of kLanes doubles (an alias template would lose the attribute).
using TwoLanes = double __attribute__((vector_size(2 * sizeof(double))));
using FourLanes = double __attribute__((vector_size(4 * sizeof(double))));
template <int kLanes>
struct LanesOf {
    using Type = TwoLanes;
};
template <>
struct LanesOf<4> {
    using Type = FourLanes;
};
template <int kLanes>
using Lanes = typename LanesOf<kLanes>::Type;

// The matrix's first three rows, each element in every lane; the last column already times 1.0.
template <int kLanes>
struct WideMatrix {
    Lanes<kLanes> e[3][4];
};

template <int kLanes>
[[gnu::always_inline]] inline WideMatrix<kLanes> Widened(const MatrixTransfer& m) {
    WideMatrix<kLanes> w;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double element = c == 3 ? m[r][c] * 1.0 : m[r][c];
            for (int l = 0; l < kLanes; ++l) w.e[r][c][l] = element;
        }
    }
    return w;
}

template <int kLanes>
struct Group {
    Lanes<kLanes> x;
    Lanes<kLanes> y;
    Lanes<kLanes> z;
};

template <int kLanes>
[[gnu::always_inline]] inline Group<kLanes> Moved(const WideMatrix<kLanes>& m,
                                                  const Group<kLanes>& v) {
    return {((m.e[0][0] * v.x + m.e[0][1] * v.y) + m.e[0][2] * v.z) + m.e[0][3],
            ((m.e[1][0] * v.x + m.e[1][1] * v.y) + m.e[1][2] * v.z) + m.e[1][3],
            ((m.e[2][0] * v.x + m.e[2][1] * v.y) + m.e[2][2] * v.z) + m.e[2][3]};
}

// The kLanes vertices from v on, 3 * kLanes doubles in a row, read as three vectors a, b, c
// and dealt out into the lanes, and written back the same way.
template <int kLanes>
struct Rows {
    Lanes<kLanes> a;
    Lanes<kLanes> b;
    Lanes<kLanes> c;
};

template <int kLanes>
[[gnu::always_inline]] inline Rows<kLanes> ReadRows(const Vertex* v) {
    Rows<kLanes> r;
    const char* from = reinterpret_cast<const char*>(v);
    std::memcpy(&r.a, from, sizeof r.a);
    std::memcpy(&r.b, from + sizeof r.a, sizeof r.b);
    std::memcpy(&r.c, from + 2 * sizeof r.a, sizeof r.c);
    return r;
}

template <int kLanes>
[[gnu::always_inline]] inline void WriteRows(Vertex* v, const Rows<kLanes>& r) {
    char* to = reinterpret_cast<char*>(v);
    std::memcpy(to, &r.a, sizeof r.a);
    std::memcpy(to + sizeof r.a, &r.b, sizeof r.b);
    std::memcpy(to + 2 * sizeof r.a, &r.c, sizeof r.c);
}

// Two vertices: a (x0 y0), b (z0 x1), c (y1 z1).
[[gnu::always_inline]] inline Group<2> Load2(const Vertex* v) {
    const Rows<2> r = ReadRows<2>(v);
    return {__builtin_shufflevector(r.a, r.b, 0, 3), __builtin_shufflevector(r.a, r.c, 1, 2),
            __builtin_shufflevector(r.b, r.c, 0, 3)};
}

[[gnu::always_inline]] inline void Store2(Vertex* v, const Group<2>& g) {
    WriteRows<2>(v,
                 {__builtin_shufflevector(g.x, g.y, 0, 2), __builtin_shufflevector(g.z, g.x, 0, 3),
                  __builtin_shufflevector(g.y, g.z, 1, 3)});
}

// Four vertices: a (x0 y0 z0 x1), b (y1 z1 x2 y2), c (z2 x3 y3 z3); each lane is picked from a
// and b first, then from c.
[[gnu::always_inline]] inline Group<4> Load4(const Vertex* v) {
    const Rows<4> r = ReadRows<4>(v);
    const Lanes<4> x = __builtin_shufflevector(r.a, r.b, 0, 3, 6, 0);
    const Lanes<4> y = __builtin_shufflevector(r.a, r.b, 1, 4, 7, 0);
    const Lanes<4> z = __builtin_shufflevector(r.a, r.b, 2, 5, 0, 0);
    return {__builtin_shufflevector(x, r.c, 0, 1, 2, 5),
            __builtin_shufflevector(y, r.c, 0, 1, 2, 6),
            __builtin_shufflevector(z, r.c, 0, 1, 4, 7)};
}

[[gnu::always_inline]] inline void Store4(Vertex* v, const Group<4>& g) {
    const Lanes<4> a = __builtin_shufflevector(g.x, g.y, 0, 4, 0, 1);  // x0 y0 .. x1
    const Lanes<4> b = __builtin_shufflevector(g.x, g.y, 0, 5, 2, 6);  // .. y1 x2 y2
    const Lanes<4> c = __builtin_shufflevector(g.x, g.y, 3, 7, 0, 0);  // x3 y3 .. ..
    WriteRows<4>(v, {__builtin_shufflevector(a, g.z, 0, 1, 4, 3),
                     __builtin_shufflevector(b, g.z, 1, 5, 2, 3),
                     __builtin_shufflevector(c, g.z, 6, 0, 1, 7)});
}

template <int kLanes>
[[gnu::always_inline]] inline Group<kLanes> Load(const Vertex* v) {
    if constexpr (kLanes == 2) {
        return Load2(v);
    } else {
        return Load4(v);
    }
}

template <int kLanes>
[[gnu::always_inline]] inline void Store(Vertex* v, const Group<kLanes>& g) {
    if constexpr (kLanes == 2) {
        Store2(v, g);
    } else {
        Store4(v, g);
    }
}

template <int kLanes, int kCount>
[[gnu::always_inline]] inline std::size_t MoveGroups(const MatrixTransfer* const* m,
                                                     Vertex* vertices, std::size_t begin,
                                                     std::size_t end) {
    WideMatrix<kLanes> wide[kCount];
    for (int k = 0; k < kCount; ++k) wide[k] = Widened<kLanes>(*m[k]);
    std::size_t i = begin;
    for (; end - i >= kLanes; i += kLanes) {
        Group<kLanes> g = Load<kLanes>(vertices + i);
        for (int k = 0; k < kCount; ++k) g = Moved(wide[k], g);
        Store<kLanes>(vertices + i, g);
    }
    return i;
}

template <int kLanes>
[[gnu::always_inline]] inline std::size_t MoveAll(const MatrixTransfer* const* m, int count,
                                                  Vertex* vertices, std::size_t begin,
                                                  std::size_t end) {
    if (count == 1) return MoveGroups<kLanes, 1>(m, vertices, begin, end);
    if (count == 2) return MoveGroups<kLanes, 2>(m, vertices, begin, end);
    return begin;
}

#if defined(__x86_64__) && defined(__linux__)
// Where the processor has them, four lanes: half the instructions of two. Only the Linux build
// asks (the Windows build keeps to two lanes, whose bits are the same).
[[gnu::target("avx2")]] std::size_t MoveInFourLanes(const MatrixTransfer* const* m, int count,
                                                    Vertex* vertices, std::size_t begin,
                                                    std::size_t end) {
    return MoveAll<4>(m, count, vertices, begin, end);
}

bool HasFourLanes() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

std::size_t MoveInLanes(const MatrixTransfer* const* m, int count, Vertex* vertices,
                        std::size_t begin, std::size_t end) {
    if (begin >= end) return begin;
#if defined(__x86_64__) && defined(__linux__)
    if (HasFourLanes()) return MoveInFourLanes(m, count, vertices, begin, end);
#endif
    return MoveAll<2>(m, count, vertices, begin, end);
}

#else

std::size_t MoveInLanes(const MatrixTransfer* const*, int, Vertex*, std::size_t begin,
                        std::size_t) {
    return begin;
}

#endif
