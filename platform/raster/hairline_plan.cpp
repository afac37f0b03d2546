#include "platform/raster/hairline_plan.h"

#include "platform/raster/fixed_point.h"

#include <cstdlib>
#include <limits>
#include <utility>

namespace raster {
namespace {

enum Direction : int {
    kNone = 0,
    kTopToBottom = 1,
    kBottomToTop = 2,
    kLeftToRight = 4,
    kRightToLeft = 8,
    kVertical = kTopToBottom | kBottomToTop,
    kHorizontal = kLeftToRight | kRightToLeft,
};

enum Caps : int { kNoCaps = 0, kCapBegin = 1, kCapEnd = 2 };

int SwapCaps(int caps) { return ((caps & kCapBegin) << 1) | ((caps & kCapEnd) >> 1); }

struct Pixel {
    std::int64_t x;
    std::int64_t y;
};

constexpr std::int64_t kNoPixel = std::numeric_limits<std::int64_t>::min();

using fixed::Floor16Dot16;
using fixed::Floor26Dot6;
using fixed::k26Dot6Half;
using fixed::k26Dot6One;
// The cosmetic stroker truncates where the fill rounds (see fixed_point.h).
using fixed::To26Dot6TowardZero;

class Planner {
public:
    Planner(int width, int height, std::vector<HairRun>& runs)
        : xmin_(-1.0), xmax_(width + 1.0), ymin_(-1.0), ymax_(height + 1.0), runs_(runs) {}

    // Sets where the outline's last edge ends, so its first edge joins it like any other.
    void StartAfter(double x1, double y1, double x2, double y2) {
        Edge(x1, y1, x2, y2, kNoCaps, false);
    }

    // Returns false when the edge lies wholly outside the surface's margin.
    bool Draw(double x1, double y1, double x2, double y2, int caps) {
        return Edge(x1, y1, x2, y2, caps, true);
    }

    Pixel LastPixel() const { return last_; }

private:
    bool Cut(double& x1, double& y1, double& x2, double& y2) {
        if (x1 < xmin_) {
            if (x2 <= xmin_) {
                return Outside();
            }
            y1 += (y2 - y1) / (x2 - x1) * (xmin_ - x1);
            x1 = xmin_;
        } else if (x1 > xmax_) {
            if (x2 >= xmax_) {
                return Outside();
            }
            y1 += (y2 - y1) / (x2 - x1) * (xmax_ - x1);
            x1 = xmax_;
        }
        if (x2 < xmin_) {
            last_.x = kNoPixel;
            y2 += (y2 - y1) / (x2 - x1) * (xmin_ - x2);
            x2 = xmin_;
        } else if (x2 > xmax_) {
            last_.x = kNoPixel;
            y2 += (y2 - y1) / (x2 - x1) * (xmax_ - x2);
            x2 = xmax_;
        }
        if (y1 < ymin_) {
            if (y2 <= ymin_) {
                return Outside();
            }
            x1 += (x2 - x1) / (y2 - y1) * (ymin_ - y1);
            y1 = ymin_;
        } else if (y1 > ymax_) {
            if (y2 >= ymax_) {
                return Outside();
            }
            x1 += (x2 - x1) / (y2 - y1) * (ymax_ - y1);
            y1 = ymax_;
        }
        if (y2 < ymin_) {
            last_.x = kNoPixel;
            x2 += (x2 - x1) / (y2 - y1) * (ymin_ - y2);
            y2 = ymin_;
        } else if (y2 > ymax_) {
            last_.x = kNoPixel;
            x2 += (x2 - x1) / (y2 - y1) * (ymax_ - y2);
            y2 = ymax_;
        }
        return true;
    }

    bool Outside() {
        last_.x = kNoPixel;
        return false;
    }

    // One edge along its major axis; `emit` false only records where it ends.
    bool Edge(double rx1, double ry1, double rx2, double ry2, int caps, bool emit) {
        if (!Cut(rx1, ry1, rx2, ry2)) {
            return false;
        }
        std::int64_t a1 = To26Dot6TowardZero(rx1);  // major axis
        std::int64_t b1 = To26Dot6TowardZero(ry1);  // minor axis
        std::int64_t a2 = To26Dot6TowardZero(rx2);
        std::int64_t b2 = To26Dot6TowardZero(ry2);
        const bool alongX = std::abs(a2 - a1) >= std::abs(b2 - b1);
        if (!alongX) {
            std::swap(a1, b1);
            std::swap(a2, b2);
        } else if (a1 == a2) {
            return true;
        }
        const int forward = alongX ? kLeftToRight : kTopToBottom;
        const int backward = alongX ? kRightToLeft : kBottomToTop;
        const int axisMask = alongX ? kHorizontal : kVertical;
        int dir = forward;
        bool swapped = false;
        if (a1 > a2) {
            swapped = true;
            std::swap(a1, a2);
            std::swap(b1, b2);
            caps = SwapCaps(caps);
            dir = backward;
        }
        const std::int64_t step = fixed::Div16Dot16TowardZero(b2 - b1, a2 - a1);
        std::int64_t minor = fixed::Widen26Dot6To16Dot16(b1);
        if (emit && (lastDir_ ^ axisMask) == dir) {
            caps |= swapped ? kCapEnd : kCapBegin;
        }
        if (emit && (caps & kCapBegin)) {
            a1 -= k26Dot6Half;
            minor -= step >> 1;
        }
        if (emit && (caps & kCapEnd)) {
            a2 += k26Dot6Half;
        }
        std::int64_t from = Floor26Dot6(a1 + k26Dot6Half);
        std::int64_t to = Floor26Dot6(a2 + k26Dot6Half);
        // A rising minor axis is sampled at the pixel's middle, a falling one at its start.
        const std::int64_t round = step > 0 ? k26Dot6Half : 0;
        if (emit && (caps & kCapBegin) && (alongX ? last_.x : last_.y) == from + 1) {
            ++from;  // the half pixel added at the start would begin before the previous edge's end
        }
        if (from == to) {
            return true;
        }
        minor += Floor26Dot6((from * k26Dot6One + round - a1) * step);
        auto at = [&](std::int64_t major, std::int64_t m) {
            return alongX ? Pixel{major, Floor16Dot16(m)} : Pixel{Floor16Dot16(m), major};
        };
        auto lastOf = [&](std::int64_t m) {
            return swapped ? at(from, m) : at(to - 1, m + (to - from - 1) * step);
        };
        Pixel first = swapped ? at(to - 1, minor + (to - from - 1) * step) : at(from, minor);
        Pixel last = lastOf(minor);
        const bool axisAligned = std::abs(step) < fixed::k16Dot16One / 4;
        if (!emit) {
            last_ = last;
            lastDir_ = dir;
            lastAxisAligned_ = axisAligned;
            return true;
        }
        if (last_.x > kNoPixel) {
            if (first.x == last_.x && first.y == last_.y) {
                // The previous edge already drew this pixel.
                if (swapped) {
                    --to;
                } else {
                    ++from;
                    minor += step;
                }
            } else if (lastDir_ != dir &&
                       ((axisAligned && lastAxisAligned_ && last_.x != first.x &&
                         last_.y != first.y) ||
                        std::abs(last_.x - first.x) > 1 || std::abs(last_.y - first.y) > 1)) {
                // A gap at the corner: one more pixel toward the previous edge.
                if (swapped) {
                    ++to;
                } else {
                    --from;
                    minor -= step;
                }
            } else if (lastDir_ == dir && std::abs(last_.x - first.x) <= 1 &&
                       std::abs(last_.y - first.y) > 1) {
                minor += step >> 1;
                last = lastOf(minor);
            }
        }
        lastDir_ = dir;
        lastAxisAligned_ = axisAligned;
        // At least one pixel, even when the shared one was dropped from a one-pixel edge.
        runs_.push_back({alongX, from, std::max(to, from + 1), minor, step});
        last_ = last;
        return true;
    }

    double xmin_;
    double xmax_;
    double ymin_;
    double ymax_;
    Pixel last_{kNoPixel, kNoPixel};
    int lastDir_ = kLeftToRight;  // as a fresh cosmetic stroker starts
    bool lastAxisAligned_ = false;
    std::vector<HairRun>& runs_;
};

}  // namespace

void PlanHairline(const Point* points, int count, int surfaceWidth, int surfaceHeight,
                  std::vector<HairRun>& runs) {
    runs.clear();
    Planner planner(surfaceWidth, surfaceHeight, runs);
    auto x = [&](int i) { return static_cast<double>(points[i].x); };
    auto y = [&](int i) { return static_cast<double>(points[i].y); };
    // A polygon that repeats its first corner at the end closes with the edge before it.
    const bool repeatsFirst =
        count > 2 && points[count - 1].x == points[0].x && points[count - 1].y == points[0].y;
    const int closing = repeatsFirst ? count - 2 : count - 1;
    planner.StartAfter(x(closing), y(closing), x(0), y(0));
    int from = 0;
    for (int i = 1; i < count; ++i) {
        const Pixel before = planner.LastPixel();
        const bool drawn = planner.Draw(x(from), y(from), x(i), y(i), kNoCaps);
        // A corner whose edge added no pixel is skipped, so the next edge starts where the
        // last drawn one began; the first and last corners are always kept.
        const Pixel after = planner.LastPixel();
        if (!drawn || before.x != after.x || before.y != after.y || i == 1 || i == count - 1) {
            from = i;
        }
    }
    planner.Draw(x(from), y(from), x(0), y(0), kNoCaps);
}

}  // namespace raster
