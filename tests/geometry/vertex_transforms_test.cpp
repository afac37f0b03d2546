#include "geometry/vertex_transforms.h"

#include "parallel/worker_pool.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#ifndef _WIN32
#include "tests/support/address_space.h"
#endif

// The process's globals, which the viewer defines with its other global records.
Scene scene;

namespace {

using Transform = void (*)(Scene&);

struct NamedTransform {
    const char* name;
    Transform apply;
};

// The tests of an empty scene and of the staging list loop over this table, so a new transform
// gets those checks once it is listed here.
const NamedTransform kAllTransforms[] = {
    {"TurnLeft", TurnLeft}, {"TurnUp", TurnUp},   {"TurnDown", TurnDown},
    {"ZoomIn", ZoomIn},     {"ZoomOut", ZoomOut}, {"DriftStep", DriftStep},
};

// The default start point of zeros gives DriftStep no step on any axis, so tests of the other
// transforms can leave it out.
Scene SceneOf(std::initializer_list<Vertex> vertices, Vertex atFirst = {0.0, 0.0, 0.0}) {
    Scene s;
    for (const Vertex& v : vertices) {
        s.Append(v);
    }
    s.SetAtFirst(atFirst);
    return s;
}

// Comparing bit patterns tells -0 from +0 and lets a NaN match an identical NaN; == does neither.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

void ExpectSameBits(const Vertex& actual, const Vertex& expected) {
    EXPECT_EQ(Bits(actual.x), Bits(expected.x)) << actual.x << " vs " << expected.x;
    EXPECT_EQ(Bits(actual.y), Bits(expected.y)) << actual.y << " vs " << expected.y;
    EXPECT_EQ(Bits(actual.z), Bits(expected.z)) << actual.z << " vs " << expected.z;
}

TEST(VertexTransforms, EachTransformMovesAProbeVertexAsItsMatrixSays) {
    // Probe (1, 2, 3); c = cos 0.03, s = sin 0.03; the drift's start point is (2, -4, 1).
    struct Case {
        Transform apply;
        const char* name;
        Vertex expected;
    } const cases[] = {
        {TurnLeft, "TurnLeft: (c + 2s, -s + 2c, 3)", {1.0595410341539788, 1.9691045672954794, 3.0}},
        {TurnUp, "TurnUp: (c - 3s, 2, s + 3c)", {0.9095635331415006, 2.0, 3.0286456014494583}},
        {TurnDown,
         "TurnDown: (1, 2c + 3s, -2s + 3c)",
         {1.0, 2.0890865681054622, 2.938659100841971}},
        {ZoomIn, "ZoomIn", {1.001, 2.002, 6.0}},
        {ZoomOut, "ZoomOut", {0.999, 1.998, 0.0}},
        {DriftStep, "DriftStep", {0.5, 2.25, 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = SceneOf({{1.0, 2.0, 3.0}}, {2.0, -4.0, 1.0});
        c.apply(s);
        SettleDrift(s);
        ASSERT_EQ(s.Count(), 1);
        EXPECT_NEAR(s.At(0).x, c.expected.x, 1e-15);
        EXPECT_NEAR(s.At(0).y, c.expected.y, 1e-15);
        EXPECT_NEAR(s.At(0).z, c.expected.z, 1e-15);
    }
}

TEST(VertexTransforms, TurnLeftMovesAPointRightOfTheOriginUpTheScreen) {
    Scene s = SceneOf({{100.0, 0.0, 5.0}});
    TurnLeft(s);
    ExpectSameBits(s.At(0), {100.0 * std::cos(0.03), -100.0 * std::sin(0.03), 5.0});
    EXPECT_NEAR(s.At(0).x, 99.955, 1e-3);
    EXPECT_NEAR(s.At(0).y, -2.9996, 1e-4);
}

TEST(VertexTransforms, ZoomInThenZoomOutLeavesTheKnownRoundingError) {
    Scene s = SceneOf({{1.0, -1.0, 0.1}});
    ZoomIn(s);
    ZoomOut(s);
    ExpectSameBits(s.At(0), {0.9999989999999999, -0.9999989999999999, 0.10000000000000009});
}

TEST(VertexTransforms, RowsAreSummedLeftToRightWithoutFusedMultiplyAdd) {
    const double tiny = std::ldexp(1.0, -53);
    const double a = 1.0 + std::ldexp(1.0, -30);
    struct Case {
        const char* name;
        MatrixTransfer m;
        Vertex v;
        double x;
    } const cases[] = {
        // (1 + 2^-53) rounds back to 1 before the second 2^-53 is added; summing the two
        // small terms first would give 1 + 2^-52.
        {"left to right",
         {{{1.0, 1.0, 1.0, 0.0}, {}, {}, {0.0, 0.0, 0.0, 1.0}}},
         {1.0, tiny, tiny},
         1.0},
        // The two small terms meet first, so they survive the translation's 1.
        {"translation last",
         {{{tiny, tiny, 0.0, 1.0}, {}, {}, {0.0, 0.0, 0.0, 1.0}}},
         {1.0, 1.0, 0.0},
         1.0 + std::ldexp(1.0, -52)},
        // a*a rounds to 1 + 2^-29, cancelling exactly; a fused a*a - (1 + 2^-29) keeps 2^-60.
        {"product rounded before the sum",
         {{{a, -1.0, 0.0, 0.0}, {}, {}, {0.0, 0.0, 0.0, 1.0}}},
         {a, 1.0 + std::ldexp(1.0, -29), 0.0},
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = SceneOf({c.v});
        ApplyMatrixTransfer(c.m, s);
        EXPECT_EQ(Bits(s.At(0).x), Bits(c.x)) << s.At(0).x;
    }
}

TEST(VertexTransforms, EveryVertexIsTransformedInOrderIncludingATrailingOne) {
    Scene s;
    for (int i = 0; i < 7; ++i) {
        s.Append({static_cast<double>(i), static_cast<double>(-i), static_cast<double>(10 * i)});
    }
    ZoomIn(s);
    ASSERT_EQ(s.Count(), 7);
    EXPECT_EQ(s.TriangleCount(), 2);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ExpectSameBits(s.At(i), {i * 1.001, -i * 1.001, 10.0 * i + 3.0});
    }
}

TEST(VertexTransforms, OnAnEmptySceneEveryTransformDoesNothing) {
    for (const NamedTransform& t : kAllTransforms) {
        SCOPED_TRACE(t.name);
        Scene s = SceneOf({}, {2.0, -4.0, 1.0});
        t.apply(s);
        EXPECT_EQ(s.Count(), 0);
    }
}

// The row formula evaluated one vertex at a time, as the reference for the shared-out pass.
Vertex OneByOne(const MatrixTransfer& m, const Vertex& v) {
    Vertex moved;
    moved.x = ((m[0][0] * v.x + m[0][1] * v.y) + m[0][2] * v.z) + m[0][3] * 1.0;
    moved.y = ((m[1][0] * v.x + m[1][1] * v.y) + m[1][2] * v.z) + m[1][3] * 1.0;
    moved.z = ((m[2][0] * v.x + m[2][1] * v.y) + m[2][2] * v.z) + m[2][3] * 1.0;
    return moved;
}

// A model large enough to be shared out on the pool, rewritten where it is: every vertex gets
// the bits the formula gives from its own old coordinates, the edges of the parts included.
TEST(VertexTransforms, TheSharedOutPassGivesTheBitsOfOneVertexAtATime) {
    const double c = std::cos(TURN_ANGLE);
    const double s = std::sin(TURN_ANGLE);
    const MatrixTransfer matrices[] = {
        {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {{{1.001, 0, 0, 0}, {0, 1.001, 0, 0}, {0, 0, 1, 3}, {0, 0, 0, 1}}},
        {{{1, 0, 0, -0.5}, {0, 1, 0, 0.25}, {0, 0, 1, -1.0 / 3}, {0, 0, 0, 1}}},
        {{{0.1, -7, 1e300, 3}, {DBL_MIN, -0.0, 2.5, -1e-300}, {-1, 1, 1, 0}, {0, 0, 0, 1}}},
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Vertex special[] = {
        {1, 2, 3},
        {-0.0, 0.0, -0.0},
        {inf, -inf, 1},
        {DBL_TRUE_MIN, DBL_MAX, -DBL_MAX},
        {-2147483648.0, 2147483647.0, 1e-9},
    };
    constexpr int kVertices = 400'003;
    Scene model;
    for (int i = 0; i < kVertices; ++i) {
        const Vertex& v = special[i % 5];
        model.Append({v.x + i * 0.25, v.y - i * 0.125, v.z * (i % 7)});
    }
    for (const MatrixTransfer& m : matrices) {
        VertexList expected = model.Vertices();
        for (Vertex& v : expected) v = OneByOne(m, v);
        ApplyMatrixTransfer(m, model);
        ASSERT_EQ(model.Count(), kVertices);
        EXPECT_EQ(
            std::memcmp(model.Vertices().data(), expected.data(), expected.size() * sizeof(Vertex)),
            0);
    }
}

#ifndef _WIN32
// Address-space limits are POSIX's: the Windows build leaves this out.
// In a child whose address space leaves no room for a copy of the model.
[[noreturn]] void TurnWithoutRoomForACopy() {
    constexpr int kVertices = 2'000'000;
    Scene model;
    model.Reserve(kVertices);
    for (int i = 0; i < kVertices; ++i) {
        model.Append({i * 0.5, -i * 0.25, i % 1000 * 3.0});
    }
    Scene expected = model;
    TurnLeft(expected);
    if (!scarce_memory::LeaveOnly(std::size_t{8} << 20)) {
        std::_Exit(2);
    }
    // The limit must really refuse a list of the model's size.
    if (char* probe = new (std::nothrow) char[sizeof(Vertex) * kVertices]) {
        delete[] probe;
        std::_Exit(3);
    }
    TurnLeft(model);
    for (int i = 0; i < kVertices; ++i) {
        if (std::memcmp(&model.At(i), &expected.At(i), sizeof(Vertex)) != 0) {
            std::_Exit(4);
        }
    }
    std::_Exit(0);
}

TEST(VertexTransforms, WithoutRoomForACopyTheModelStillTurns) {
    if (!scarce_memory::kLimitsApply) {
        GTEST_SKIP() << scarce_memory::kNoLimitsReason;
    }
    EXPECT_EXIT(TurnWithoutRoomForACopy(), testing::ExitedWithCode(0), "");
}
#endif

TEST(VertexTransforms, DefaultsActOnTheProcessGlobals) {
    scene = SceneOf({{100.0, 0.0, 5.0}});
    TurnLeft();
    ExpectSameBits(scene.At(0), {100.0 * std::cos(0.03), -100.0 * std::sin(0.03), 5.0});
    scene = Scene();
}

TEST(DriftStep, MovesByMinusOneOverEachStartComponent) {
    Scene s = SceneOf({{0.0, 0.0, 0.0}, {10.0, 20.0, 30.0}}, {2.0, -4.0, 1.0});
    DriftStep(s);
    SettleDrift(s);
    ExpectSameBits(s.At(0), {-0.5, 0.25, -1.0});
    ExpectSameBits(s.At(1), {9.5, 20.25, 29.0});
}

TEST(DriftStep, AxesWithoutAUsableStepStayPut) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Start component along x (y drifts by -1/4 in every case, so the transform does run),
    // the vertex's x and the x expected after one step.
    struct Case {
        const char* name;
        double q;
        double x;
        double expectedX;
    } const cases[] = {
        {"zero", 0.0, 7.0, 7.0},
        {"negative zero", -0.0, 7.0, 7.0},
        {"infinite: the step is -0", inf, 7.0, 7.0},
        {"NaN", nan, 7.0, 7.0},
        {"smallest denormal: -1/q overflows", std::numeric_limits<double>::denorm_min(), 7.0, 7.0},
        {"step 2^970 could carry DBL_MAX to infinity", -std::ldexp(1.0, -970), DBL_MAX, DBL_MAX},
        {"step 1e300", -1e-300, DBL_MAX, DBL_MAX},
        {"step 1e290 is safe and taken", -1e-290, 5e290, 6e290},
        {"step 1e290 at DBL_MAX rounds back to DBL_MAX", -1e-290, DBL_MAX, DBL_MAX},
        {"step -1e290 at -DBL_MAX rounds back to -DBL_MAX", 1e-290, -DBL_MAX, -DBL_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = SceneOf({{c.x, 1.0, 2.0}}, {c.q, 4.0, 0.0});
        DriftStep(s);
        SettleDrift(s);
        EXPECT_DOUBLE_EQ(s.At(0).x, c.expectedX);
        EXPECT_EQ(s.At(0).y, 0.75);
        EXPECT_EQ(s.At(0).z, 2.0);
    }
}

TEST(DriftStep, WithoutAStartPointTheModelIsLeftUntouched) {
    // Negative zero would become +0 if an identity step were applied.
    Scene s = SceneOf({{-0.0, 1.5, -2.5}});
    DriftStep(s);
    EXPECT_FALSE(s.DriftOwed());
    ExpectSameBits(s.At(0), {-0.0, 1.5, -2.5});
}

// A viewer's session: keys with a repaint's drift step after each, paints without a key
// (settling the drift before they read), several keys before one paint. The drift is written
// into the vertices later than it is taken, in the pass of the next transform; the model must
// end on the bits it has when every step is applied to every vertex at once, one at a time.
TEST(DriftStep, AStepOwedAndMadeInTheNextPassGivesTheBitsOfEachStepAtOnce) {
    const Vertex atFirst{400.0, -300.0, 250.0};
    const double c = std::cos(TURN_ANGLE);
    const double sn = std::sin(TURN_ANGLE);
    const MatrixTransfer left{{{c, sn, 0, 0}, {-sn, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const MatrixTransfer up{{{c, 0, -sn, 0}, {0, 1, 0, 0}, {sn, 0, c, 0}, {0, 0, 0, 1}}};
    const MatrixTransfer zoomIn{{{1.001, 0, 0, 0}, {0, 1.001, 0, 0}, {0, 0, 1, 3}, {0, 0, 0, 1}}};
    const MatrixTransfer drift{{{1, 0, 0, -1.0 / atFirst.x},
                                {0, 1, 0, -1.0 / atFirst.y},
                                {0, 0, 1, -1.0 / atFirst.z},
                                {0, 0, 0, 1}}};
    enum Step { kLeft, kUp, kZoomIn, kPaint };
    const Step session[] = {kPaint, kLeft,   kPaint, kLeft, kPaint, kPaint, kUp,   kZoomIn, kLeft,
                            kPaint, kZoomIn, kPaint, kUp,   kPaint, kPaint, kLeft, kPaint};
    Scene viewer;
    for (int i = 0; i < 300'000; ++i)
        viewer.Append({i * 0.37 - 5e4, 1e5 - i * 0.61, i % 977 * 1.5});
    viewer.Append({1e300, -0.0, -1e-300});
    viewer.SetAtFirst(atFirst);
    VertexList expected = viewer.Vertices();
    const auto applyNow = [&expected](const MatrixTransfer& m) {
        for (Vertex& v : expected) v = OneByOne(m, v);
    };
    for (const Step step : session) {
        switch (step) {
        case kLeft: TurnLeft(viewer), applyNow(left); break;
        case kUp: TurnUp(viewer), applyNow(up); break;
        case kZoomIn: ZoomIn(viewer), applyNow(zoomIn); break;
        case kPaint:
            SettleDrift(viewer);
            ASSERT_EQ(std::memcmp(viewer.Vertices().data(), expected.data(),
                                  expected.size() * sizeof(Vertex)),
                      0);
            DriftStep(viewer);
            applyNow(drift);
            break;
        }
    }
    EXPECT_TRUE(viewer.DriftOwed());
    const int last = viewer.Count() - 1;
    ExpectSameBits(SettledVertex(viewer, last), expected.back());
    ExpectSameBits(SettledVertex(viewer, 12345), expected[12345]);
    // A second step while one is owed is made at once, both in one pass.
    DriftStep(viewer);
    applyNow(drift);
    EXPECT_FALSE(viewer.DriftOwed());
    EXPECT_EQ(
        std::memcmp(viewer.Vertices().data(), expected.data(), expected.size() * sizeof(Vertex)),
        0);
}

// A model too large for one paint batch: with a pool of two threads a key's transform is owed,
// and written by the painter a stretch at a time as it reads (or at once by the next pass);
// whenever it is written, and whatever comes between, every vertex ends on the bits of each step
// applied at once. With more threads the pass is made at once: the same bits. (ctest runs this
// with two threads too, GeometryWithTwoThreads.)
TEST(DriftStep, ALargeModelsOwedTransformWrittenInStretchesGivesTheBitsOfEachStepAtOnce) {
    const Vertex atFirst{400.0, -300.0, 250.0};
    const double c = std::cos(TURN_ANGLE);
    const double sn = std::sin(TURN_ANGLE);
    const MatrixTransfer left{{{c, sn, 0, 0}, {-sn, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const MatrixTransfer zoomIn{{{1.001, 0, 0, 0}, {0, 1.001, 0, 0}, {0, 0, 1, 3}, {0, 0, 0, 1}}};
    const MatrixTransfer drift{{{1, 0, 0, -1.0 / atFirst.x},
                                {0, 1, 0, -1.0 / atFirst.y},
                                {0, 0, 1, -1.0 / atFirst.z},
                                {0, 0, 0, 1}}};
    const std::size_t count = kVerticesSettledAsRead + 5;
    Scene viewer;
    viewer.Reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        viewer.Append({static_cast<double>(i % 1999) * 0.37 - 300.0,
                       200.0 - static_cast<double>(i % 3001) * 0.61, static_cast<double>(i % 977)});
    }
    viewer.SetAtFirst(atFirst);
    VertexList expected = viewer.Vertices();
    const auto applyNow = [&expected](const MatrixTransfer& m) {
        for (Vertex& v : expected) v = OneByOne(m, v);
    };
    const auto expectSame = [&](std::size_t i) {
        SCOPED_TRACE(i);
        ExpectSameBits(SettledVertex(viewer, static_cast<int>(i)), expected[i]);
    };
    // A repaint's drift, then a key: both owed, nothing written yet.
    DriftStep(viewer);
    applyNow(drift);
    TurnLeft(viewer);
    applyNow(left);
    EXPECT_EQ(viewer.TurnOwed(), parallel::SharedWorkerPool().Threads() <= 2);
    EXPECT_EQ(viewer.TurnOwed(), PainterSettles(viewer));
    expectSame(0);
    expectSame(count - 1);
    // The painter's stretches, of any length; the vertices on both sides of the last one.
    for (const std::size_t end :
         {std::size_t{1}, std::size_t{4096}, std::size_t{4095}, std::size_t{1} << 20, count - 3}) {
        SettleThrough(viewer, end);
        expectSame(end - 1);
        expectSame(end);
    }
    // Another key before the painter came to the end: the rest is written first.
    ZoomIn(viewer);
    applyNow(zoomIn);
    expectSame(count - 4);
    SettleThrough(viewer, 12345);
    // A drift step while a transform is owed comes after it.
    DriftStep(viewer);
    applyNow(drift);
    SettleThrough(viewer, count);
    EXPECT_FALSE(viewer.TurnOwed());
    EXPECT_FALSE(viewer.DriftOwed());
    EXPECT_EQ(std::memcmp(viewer.Vertices().data(), expected.data(), count * sizeof(Vertex)), 0);
    // A pass over all of it writes what is owed just the same.
    TurnLeft(viewer);
    applyNow(left);
    SettleThrough(viewer, 777);
    SettleDrift(viewer);
    EXPECT_FALSE(viewer.TurnOwed());
    EXPECT_EQ(std::memcmp(viewer.Vertices().data(), expected.data(), count * sizeof(Vertex)), 0);
}

// The Windows build (32-bit) and the Linux build (64-bit) compute the same bits: with x87
// arithmetic the 32-bit build would keep 80-bit intermediates and end elsewhere. The expected
// bits are those the 64-bit build computes.
TEST(VertexTransforms, ALongRunOfEveryTransformEndsOnTheSameBitsInEveryBuild) {
    Scene s = SceneOf({{123.456, -78.9, 10.5}, {-0.001, 2e5, -3.25}}, {400.0, -300.0, 250.0});
    const struct {
        Transform apply;
        int times;
    } steps[] = {{TurnLeft, 50}, {TurnUp, 30}, {TurnDown, 20},
                 {ZoomIn, 10},   {ZoomOut, 5}, {DriftStep, 7}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.times; ++i) step.apply(s);
    }
    SettleDrift(s);
    // About (-51.995, -134.151, 47.808) and (124633.777, 100413.671, 121002.676).
    const std::uint64_t expected[2][3] = {
        {0xC049FF5B4E91A35Eull, 0xC060C4D249CB3F79ull, 0x4047E77892D034CEull},
        {0x40FE6D9C704FE3A9ull, 0x40F883DABD39EA73ull, 0x40FD8AAACF49FB4Full},
    };
    for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Bits(s.At(v).x), expected[v][0]);
        EXPECT_EQ(Bits(s.At(v).y), expected[v][1]);
        EXPECT_EQ(Bits(s.At(v).z), expected[v][2]);
    }
}

}  // namespace
