#include "platform/raster/polygon_scan.h"

#include "platform/raster/fixed_point.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace raster {
namespace {

using fixed::Floor16Dot16;
using fixed::Floor26Dot6;
using fixed::Fraction16Dot16;
using fixed::k16Dot16Half;
using fixed::k16Dot16One;
using fixed::k26Dot6Half;
using fixed::PixelsTo16Dot16;
using fixed::Widen26Dot6To16Dot16;

__extension__ using Wide = __int128;

// den > 0 and the quotient fits in 64 bits.
std::int64_t FloorDiv(Wide num, Wide den) {
    Wide q = num / den;
    if (num % den != 0 && num < 0) {
        --q;
    }
    return static_cast<std::int64_t>(q);
}

// Within this range (and for pens up to kFixedPenReach) edges are stepped in the 16.16 fixed
// point of QPainter's scan converter, so a pixel centre that an edge passes within that
// rounding lands on the same side as there; beyond it, where that fixed point would overflow,
// crossings are exact.
constexpr std::int64_t kFixedRange = 1 << 14;
constexpr double kFixedPenReach = 1024.0;

bool InFixedRange(Point p) {
    return std::abs(std::int64_t{p.x}) <= kFixedRange && std::abs(std::int64_t{p.y}) <= kFixedRange;
}

using FillEdge = PolygonScanner::FillEdge;
using FixedLine = PolygonScanner::FixedLine;
using Slab = PolygonScanner::Slab;
using Disk = PolygonScanner::Disk;

// a.y != b.y.
FillEdge MakeFillEdge(Point a, Point b, bool allowFixed = true) {
    if (a.y > b.y) {
        std::swap(a, b);
    }
    FillEdge e{};
    e.top = a.y;
    e.bottom = b.y;
    e.xTop = a.x;
    e.dx = std::int64_t{b.x} - a.x;
    e.dy = std::int64_t{b.y} - a.y;
    if (!allowFixed || !InFixedRange(a) || !InFixedRange(b)) {
        e.den = 2 * e.dy;
        e.columnStep = FloorDiv(2 * e.dx, e.den);
        e.restStep = 2 * e.dx - e.columnStep * e.den;
    } else {
        // The scan converter's slope: the quotient in double, truncated to 16.16.
        const std::int64_t slope =
            fixed::To16Dot16TowardZero(static_cast<double>(e.dx) / static_cast<double>(e.dy));
        e.fixed = true;
        e.den = k16Dot16One;
        e.columnStep = Floor16Dot16(slope);
        e.restStep = Fraction16Dot16(slope);
    }
    return e;
}

// The crossing at the centre of row r is at x = xTop + (2(r - top) + 1) dx / (2 dy); the
// column stored is floor(x + 1/2), kept as a quotient and remainder so each row is one step.
void StartEdge(FillEdge& e, std::int64_t row) {
    if (e.fixed) {
        const std::int64_t slope = PixelsTo16Dot16(e.columnStep) + e.restStep;
        const std::int64_t v =
            k16Dot16Half + PixelsTo16Dot16(e.xTop) + (slope >> 1) + slope * (row - e.top);
        e.column = Floor16Dot16(v);
        e.rest = Fraction16Dot16(v);
        return;
    }
    const Wide num = Wide{e.den} * e.xTop + Wide{2 * (row - e.top) + 1} * e.dx + e.dy;
    e.column = FloorDiv(num, e.den);
    e.rest = static_cast<std::int64_t>(num - Wide{e.column} * e.den);
}

// Without a branch: whether the remainder carries is as good as random from row to row.
[[gnu::always_inline]] inline void StepEdge(FillEdge& e) {
    e.rest += e.restStep;
    const std::int64_t carry = e.rest >= e.den ? 1 : 0;
    e.column += e.columnStep + carry;
    e.rest -= e.den & -carry;
}

enum SlabKind { kSlanted, kHorizontal, kVertical };

// The scan converter's view of a line between two points given in pixels: ends rounded to 26.6,
// the first and last row whose centre it spans, the crossing stepped in 16.16. A slab's two
// sides are nearly always parallel in 26.6 as well, and then share the twin's slope.
FixedLine MakeFixedLine(double x0, double y0, double x1, double y1,
                        const FixedLine* twin = nullptr) {
    std::int64_t ax = fixed::To26Dot6Nearest(x0);
    std::int64_t ay = fixed::To26Dot6Nearest(y0);
    std::int64_t bx = fixed::To26Dot6Nearest(x1);
    std::int64_t by = fixed::To26Dot6Nearest(y1);
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    FixedLine line{};
    line.firstRow = Floor26Dot6(ay + k26Dot6Half);
    line.lastRow = Floor26Dot6(by - k26Dot6Half);
    line.topFixed = ay;
    line.start = k16Dot16Half + Widen26Dot6To16Dot16(ax);
    line.run = bx - ax;
    line.rise = by - ay;
    if (twin != nullptr && twin->run == line.run && twin->rise == line.rise) {
        line.slope = twin->slope;
    } else if (by != ay && bx != ax) {
        line.slope = fixed::To16Dot16TowardZeroIn32Bits(static_cast<double>(bx - ax) /
                                                        static_cast<double>(by - ay));
    }
    return line;
}

[[gnu::always_inline]] inline std::int64_t FixedColumn(const FixedLine& line, std::int64_t row) {
    const std::int64_t down =
        PixelsTo16Dot16(row) + k16Dot16Half - Widen26Dot6To16Dot16(line.topFixed);
    return Floor16Dot16(line.start + Floor16Dot16(line.slope * down));
}

bool MakeSlab(Point a, Point b, double radius, Slab& s) {
    const double dx = static_cast<double>(std::int64_t{b.x} - a.x);
    const double dy = static_cast<double>(std::int64_t{b.y} - a.y);
    if (dx == 0.0 && dy == 0.0) {
        return false;
    }
    const double lengthSquared = dx * dx + dy * dy;
    const double length = std::sqrt(lengthSquared);
    const double reach = radius * std::abs(dx) / length;
    const double top = std::min<double>(a.y, b.y);
    const double bottom = std::max<double>(a.y, b.y);
    // Every field an axis-parallel or slanted slab reads is set below; the rest stay as they were.
    s.fixedSides = false;
    s.x0 = a.x;
    s.y0 = a.y;
    s.firstRow = FloorToInt(top - reach - 0.5);
    s.lastRow = FloorToInt(bottom + reach);
    if (dy == 0.0) {
        s.kind = kHorizontal;
        s.half = radius;
        s.lo = std::min<double>(a.x, b.x);
        s.hi = std::max<double>(a.x, b.x);
    } else if (dx == 0.0) {
        s.kind = kVertical;
        s.half = radius;
        s.lo = top;
        s.hi = bottom;
    } else {
        s.kind = kSlanted;
        s.slope = dx / dy;
        s.half = radius * length / std::abs(dy);
        s.across = -dy / dx;
        s.length = lengthSquared / dx;
        s.lo = top + reach;
        s.hi = bottom - reach;
        if (InFixedRange(a) && InFixedRange(b) && radius <= kFixedPenReach) {
            // The side offset by +(-dy, dx) r / length lies left of the other when dy > 0.
            const double ox = -dy / length * radius;
            const double oy = dx / length * radius;
            const FixedLine plus = MakeFixedLine(a.x + ox, a.y + oy, b.x + ox, b.y + oy);
            const FixedLine minus = MakeFixedLine(a.x - ox, a.y - oy, b.x - ox, b.y - oy, &plus);
            s.leftSide = dy > 0.0 ? plus : minus;
            s.rightSide = dy > 0.0 ? minus : plus;
            s.fixedSides = true;
            // Rows whose centre lies strictly inside (lo, hi) and on both sides' own rows.
            const std::int64_t firstInside = FloorToInt(s.lo - 0.5) + 1;
            const std::int64_t lastInside = -FloorToInt(0.5 - s.hi) - 1;
            s.middleFirst = std::max({s.leftSide.firstRow, s.rightSide.firstRow, firstInside});
            s.middleLast = std::min({s.leftSide.lastRow, s.rightSide.lastRow, lastInside});
        }
    }
    return true;
}

// The pixels [left, right) of a slanted slab in the row whose centre line is yc. A side found
// in fixed point needs none of the double arithmetic of the other.
[[gnu::always_inline]] inline bool SlantedCut(const Slab& s, std::int64_t row, double yc,
                                              std::int64_t& left, std::int64_t& right) {
    const bool fixedLeft = s.fixedSides && row >= s.leftSide.firstRow && row <= s.leftSide.lastRow;
    const bool fixedRight =
        s.fixedSides && row >= s.rightSide.firstRow && row <= s.rightSide.lastRow;
    if (fixedLeft && fixedRight) {
        left = FixedColumn(s.leftSide, row);
        right = FixedColumn(s.rightSide, row);
    } else {
        const double centre = s.x0 + (yc - s.y0) * s.slope;
        left = fixedLeft ? FixedColumn(s.leftSide, row) : Boundary(centre - s.half);
        right = fixedRight ? FixedColumn(s.rightSide, row) : Boundary(centre + s.half);
    }
    // Between its end zones a row crosses the slab wholly between the end lines.
    if (yc <= s.lo || yc >= s.hi) {
        const double start = s.x0 + (yc - s.y0) * s.across;
        const double end = start + s.length;
        left = std::max(left, Boundary(std::min(start, end)));
        right = std::min(right, Boundary(std::max(start, end)));
    }
    return left < right;
}

// A fixed side's crossings row after row: FixedColumn's product split into the row's whole
// part and a constant, the floor of a sum with a multiple of one 16.16 pixel being exact, so each row is
// one addition.
struct FixedStepper {
    std::int64_t value;
    std::int64_t slope;

    FixedStepper(const FixedLine& line, std::int64_t row)
        : value(line.start +
                Floor16Dot16(line.slope * (k16Dot16Half - Widen26Dot6To16Dot16(line.topFixed))) +
                line.slope * row),
          slope(line.slope) {}
    std::int64_t Column() const { return Floor16Dot16(value); }
    void Step() { value += slope; }
};

// Draws a slab over the rows [first, last] of the writer.
void DrawSlab(const Slab& s, std::int64_t first, std::int64_t last, std::uint32_t color,
              SpanWriter& out) {
    if (s.kind == kHorizontal) {
        const std::int64_t left = Boundary(s.lo);
        const std::int64_t right = Boundary(s.hi);
        const double above = s.y0 - s.half;
        const double below = s.y0 + s.half;
        for (std::int64_t row = first; row <= last; ++row) {
            const double yc = static_cast<double>(row) + 0.5;
            if (yc > above && yc <= below) {
                out.Span(row, left, right, color);
            }
        }
        return;
    }
    if (s.kind == kVertical) {
        const std::int64_t left = Boundary(s.x0 - s.half);
        const std::int64_t right = Boundary(s.x0 + s.half);
        for (std::int64_t row = first; row <= last; ++row) {
            const double yc = static_cast<double>(row) + 0.5;
            if (yc > s.lo && yc < s.hi) {
                out.Span(row, left, right, color);
            }
        }
        return;
    }
    const bool middle = s.fixedSides && s.middleFirst <= s.middleLast;
    const std::int64_t middleFirst = middle ? std::max(first, s.middleFirst) : last + 1;
    const std::int64_t middleLast = middle ? std::min(last, s.middleLast) : last;
    auto ends = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t row = from; row <= to; ++row) {
            std::int64_t left = 0;
            std::int64_t right = 0;
            if (SlantedCut(s, row, static_cast<double>(row) + 0.5, left, right)) {
                out.Span(row, left, right, color);
            }
        }
    };
    ends(first, std::min(last, middleFirst - 1));
    if (middleFirst <= middleLast) {
        FixedStepper left(s.leftSide, middleFirst);
        FixedStepper right(s.rightSide, middleFirst);
        for (std::int64_t row = middleFirst; row <= middleLast; ++row) {
            out.Span(row, left.Column(), right.Column(), color);
            left.Step();
            right.Step();
        }
    }
    ends(std::max(first, middleLast + 1), last);
}

Disk MakeDisk(Point c, double radius) {
    return Disk{static_cast<double>(c.x), static_cast<double>(c.y), radius,
                FloorToInt(c.y - radius - 0.5), FloorToInt(c.y + radius)};
}

// Draws each piece over the rows it spans, one piece after another: they share one colour, so
// their order does not matter, and each piece's rows form one tight loop.
template <typename Piece, typename Cut>
void DrawPieces(const std::vector<Piece>& pieces, Cut cut, std::uint32_t color, SpanWriter& out) {
    for (const Piece& p : pieces) {
        const std::int64_t first = std::max<std::int64_t>(p.firstRow, out.RowBegin());
        const std::int64_t last = std::min<std::int64_t>(p.lastRow, std::int64_t{out.RowEnd()} - 1);
        for (std::int64_t row = first; row <= last; ++row) {
            std::int64_t left = 0;
            std::int64_t right = 0;
            if (cut(p, row, static_cast<double>(row) + 0.5, left, right)) {
                out.Span(row, left, right, color);
            }
        }
    }
}

}  // namespace

void PolygonScanner::Draw(const Point* points, int count, const Pen& pen, const Brush& brush,
                          SpanWriter& out) {
    // The outline first: the writer keeps the first colour a pixel gets, and the outline lies over the inside.
    if (pen.visible) {
        if (pen.width <= 1) {
            StrokeHairline(points, count, pen.color, out);
        } else {
            StrokeWide(points, count, pen.width, pen.color, out);
        }
    }
    if (brush.visible && count >= 3) {
        if (count == 3) {
            FillTriangle(points, brush.color, out);
        } else {
            FillGeneral(points, count, brush.color, out);
        }
    }
}

void PolygonScanner::FillTriangle(const Point* points, std::uint32_t color, SpanWriter& out) {
    Point a = points[0];
    Point b = points[1];
    Point c = points[2];
    if (a.y > b.y) {
        std::swap(a, b);
    }
    if (b.y > c.y) {
        std::swap(b, c);
    }
    if (a.y > b.y) {
        std::swap(a, b);
    }
    const std::int64_t first = std::max<std::int64_t>(a.y, out.RowBegin());
    const std::int64_t end = std::min<std::int64_t>(c.y, out.RowEnd());
    if (first >= end) {
        return;
    }
    FillEdge across = MakeFillEdge(a, c);
    StartEdge(across, first);
    bool upper = first < b.y;
    FillEdge side = upper ? MakeFillEdge(a, b) : MakeFillEdge(b, c);
    StartEdge(side, first);
    for (std::int64_t row = first; row < end; ++row) {
        if (upper && row == b.y) {
            side = MakeFillEdge(b, c);
            StartEdge(side, row);
            upper = false;
        }
        out.Span(row, std::min(across.column, side.column), std::max(across.column, side.column),
                 color);
        StepEdge(across);
        StepEdge(side);
    }
}

void PolygonScanner::FillGeneral(const Point* points, int count, std::uint32_t color,
                                 SpanWriter& out) {
    edges_.clear();
    for (int i = 0; i < count; ++i) {
        const Point a = points[i];
        const Point b = points[i + 1 < count ? i + 1 : 0];
        if (a.y != b.y) {
            edges_.push_back(MakeFillEdge(a, b));
        }
    }
    if (edges_.empty()) {
        return;
    }
    std::int64_t first = edges_.front().top;
    std::int64_t end = edges_.front().bottom;
    for (const FillEdge& e : edges_) {
        first = std::min(first, e.top);
        end = std::max(end, e.bottom);
    }
    first = std::max<std::int64_t>(first, out.RowBegin());
    end = std::min<std::int64_t>(end, out.RowEnd());
    if (first >= end) {
        return;
    }
    order_.resize(edges_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    std::sort(order_.begin(), order_.end(),
              [&](std::size_t a, std::size_t b) { return edges_[a].top < edges_[b].top; });
    active_.clear();
    std::size_t next = 0;
    for (std::int64_t row = first; row < end; ++row) {
        while (next < order_.size() && edges_[order_[next]].top <= row) {
            FillEdge& e = edges_[order_[next]];
            if (e.bottom > row) {
                StartEdge(e, row);
                active_.push_back(order_[next]);
            }
            ++next;
        }
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [&](std::size_t i) { return edges_[i].bottom <= row; }),
                      active_.end());
        crossings_.clear();
        for (std::size_t i : active_) {
            crossings_.push_back(edges_[i].column);
            StepEdge(edges_[i]);
        }
        std::sort(crossings_.begin(), crossings_.end());
        for (std::size_t k = 0; k + 1 < crossings_.size(); k += 2) {
            out.Span(row, crossings_[k], crossings_[k + 1], color);
        }
    }
}

void PolygonScanner::StrokeWide(const Point* points, int count, int width, std::uint32_t color,
                                SpanWriter& out) {
    const double radius = width / 2.0;
    slabs_.clear();
    disks_.clear();
    corners_.clear();
    bool tableDisks = true;
    for (int i = 0; i < count; ++i) {
        tableDisks = tableDisks && DiskRows::Fits(width, points[i]);
    }
    for (int i = 0; i < count; ++i) {
        const Point a = points[i];
        const Point b = points[i + 1 < count ? i + 1 : 0];
        slabs_.emplace_back();  // made in place: a slab is large enough for copies to show
        if (!MakeSlab(a, b, radius, slabs_.back())) {
            slabs_.pop_back();
        }
        if (i == 0 || a.x != points[i - 1].x || a.y != points[i - 1].y) {
            if (tableDisks) {
                corners_.push_back(a);
            } else {
                disks_.push_back(MakeDisk(a, radius));
            }
        }
    }
    if (slabs_.empty()) {
        return;  // a polygon shrunk to one point has no outline, as with QPainter
    }
    for (const Slab& s : slabs_) {
        DrawSlab(s, std::max<std::int64_t>(s.firstRow, out.RowBegin()),
                 std::min<std::int64_t>(s.lastRow, std::int64_t{out.RowEnd()} - 1), color, out);
    }
    if (tableDisks) {
        diskRows_.Prepare(width);
        for (const Point c : corners_) {
            diskRows_.Draw(c, color, out);
        }
        return;
    }
    DrawPieces(
        disks_,
        [](const Disk& p, std::int64_t, double yc, std::int64_t& l, std::int64_t& r) {
            return DiskCut(p.cx, p.cy, p.radius, yc, l, r);
        },
        color, out);
}

void PolygonScanner::StrokeHairline(const Point* points, int count, std::uint32_t color,
                                    SpanWriter& out) {
    PlanHairline(points, count, out.SurfaceWidth(), out.SurfaceHeight(), hairRuns_);
    for (const HairRun& run : hairRuns_) {
        const std::int64_t lo = run.alongX ? out.Left() : out.RowBegin();
        const std::int64_t hi = run.alongX ? out.Right() : out.RowEnd();
        const std::int64_t from = std::max(run.from, lo);
        const std::int64_t to = std::min(run.to, hi);
        std::int64_t minor = run.minor + (from - run.from) * run.step;
        for (std::int64_t k = from; k < to; ++k, minor += run.step) {
            const std::int64_t m = Floor16Dot16(minor);
            if (run.alongX) {
                out.Span(m, k, k + 1, color);
            } else {
                out.Span(k, m, m + 1, color);
            }
        }
    }
}

}  // namespace raster
