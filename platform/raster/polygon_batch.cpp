#include "platform/raster/polygon_batch.h"

#include <algorithm>
#include <limits>
#include <new>

#include "parallel/worker_pool.h"
#include "platform/raster/hidden_polygons.h"
#include "platform/raster/layer.h"
#include "platform/raster/polygon_scan.h"
#include "platform/raster/span_writer.h"

namespace raster {
namespace {

bool SameStyle(const Pen& p, const Brush& b, const Pen& q, const Brush& c) {
    return p.width == q.width && p.color == q.color && p.visible == q.visible &&
           b.color == c.color && b.visible == c.visible;
}

// More bands than this only add hand-over time for a surface of a window's size.
constexpr int kMaxBands = 64;

// Lists the triangles [from, to) of a run whose points start at `first`, each in the bands its
// rows reach, widened by the pen, among the rows [top, bottom), whose bands bandOfRow gives;
// out holds the end of each band's list. With the number of bands known, each end stays in a
// register and every triangle is written to every band, kept where it belongs: no branch to
// mispredict, and no wait on an end just moved in memory.
template <int kBands>
void ListTriangles(const Point* points, std::size_t from, std::size_t to, std::size_t first,
                   std::int64_t reach, int top, int bottom, const std::uint8_t* bandOfRow,
                   std::uint32_t** out) {
    std::uint32_t* ends[kBands];
    for (int b = 0; b < kBands; ++b) ends[b] = out[b];
    for (std::size_t t = from; t < to; ++t) {
        const Point* c = points + first + 3 * t;
        const std::int64_t lo =
            std::max<std::int64_t>(std::min({c[0].y, c[1].y, c[2].y}) - reach, top);
        const std::int64_t hi =
            std::min<std::int64_t>(std::max({c[0].y, c[1].y, c[2].y}) + reach, bottom - 1);
        if (lo > hi) continue;
        const int firstBand = bandOfRow[lo - top];
        const int lastBand = bandOfRow[hi - top];
        const auto entry = static_cast<std::uint32_t>(first + 3 * t);
        // A list's end is never past the polygons listed so far, so the write stays in its part.
        for (int b = 0; b < kBands; ++b) {
            *ends[b] = entry;
            ends[b] += (b >= firstBand) & (b <= lastBand);
        }
    }
    for (int b = 0; b < kBands; ++b) out[b] = ends[b];
}

// A surface with pixels, a clip, and a coverage, if any, of the surface's size.
bool CanDraw(const Surface& surface, const Rect* clip, int clipCount, const Coverage* drawn) {
    return surface.pixels != nullptr && surface.width > 0 && surface.height > 0 &&
           clip != nullptr && clipCount > 0 &&
           (drawn == nullptr ||
            (drawn->Width() == surface.width && drawn->Height() == surface.height));
}

}  // namespace

bool PolygonBatch::Add(const Point* points, int count, const Pen& pen, const Brush& brush) {
    if (points == nullptr || count < 2 ||
        static_cast<std::size_t>(count) > kMaxPoints - points_.size()) {
        return false;
    }
    const std::size_t styles = styles_.size();
    // Out of memory is out of room: the batch stays as it was, to be drawn and cleared.
    if ((styles_.empty() || !SameStyle(styles_.back().pen, styles_.back().brush, pen, brush)) &&
        !styles_.PushBack({pen, brush})) {
        return false;
    }
    const auto style = static_cast<std::uint32_t>(styles_.size() - 1);
    const std::size_t runs = runs_.size();
    if (count != 3 || runs_.empty() || runs_.back().triangles == 0 || runs_.back().style != style) {
        const bool triangle = count == 3;
        if (!runs_.PushBack({static_cast<std::uint32_t>(points_.size()),
                             triangle ? 0u : static_cast<std::uint32_t>(count), style,
                             triangle ? 1u : 0u})) {
            styles_.Shrink(styles);
            return false;
        }
    }
    if (!points_.Append(points, static_cast<std::size_t>(count))) {
        runs_.Shrink(runs);
        styles_.Shrink(styles);
        return false;
    }
    if (count == 3) ++runs_.back().count;
    ++polygons_;
    return true;
}

void PolygonBatch::Reserve(std::size_t points) {
    // Only a head start: without it the batch grows as polygons come.
    points_.Reserve(std::min(points, kMaxPoints));
}

void PolygonBatch::Render(const Surface& surface, const Rect* clip, int clipCount, int bandCount,
                          Coverage* drawn) const {
    PublishPoints();
    if (runs_.empty() || !CanDraw(surface, clip, clipCount, drawn)) {
        return;
    }
    ClipBands bands;
    bands.Build(clip, clipCount, surface.width, surface.height);
    if (bands.IsEmpty()) {
        return;
    }
    const int top = bands.Bounds().top;
    const int rows = bands.Bounds().bottom - top;
    const int parts = std::clamp(bandCount, 1, std::min(kMaxBands, rows));
    // Rows whose drawing runs out of memory stay as they were; nothing leaves a worker.
    auto drawRowsOrSkip = [&](int part) noexcept {
        try {
            DrawRows(surface, bands, top + static_cast<int>(std::int64_t{rows} * part / parts),
                     top + static_cast<int>(std::int64_t{rows} * (part + 1) / parts), -1, drawn);
        } catch (const std::bad_alloc&) {}
    };
    if (parts == 1) {
        drawRowsOrSkip(0);
        return;
    }
    parallel::SharedWorkerPool().Run(parts, drawRowsOrSkip);
}

bool PolygonBatch::ListBands(const int* edges, int bands) {
    PublishPoints();
    listedBands_ = 0;
    if (edges == nullptr || bands < 1 || bands > kMaxBands || polygons_ == 0 ||
        polygons_ > std::numeric_limits<std::uint32_t>::max() ||
        !std::is_sorted(edges, edges + bands + 1) || edges[0] >= edges[bands]) {
        return false;
    }
    const std::size_t polygons = polygons_;
    const int top = edges[0];
    const int bottom = edges[bands];
    // Parts of a few thousand polygons at least: a smaller one is not worth a task.
    const int parts = static_cast<int>(std::clamp<std::size_t>(
        polygons / 4096, 1, static_cast<std::size_t>(parallel::SharedWorkerPool().Threads())));
    std::vector<std::uint8_t> bandOfRow;
    std::vector<std::size_t> runStarts;  // where each run's polygons start among all of them
    try {
        listedEdges_.assign(edges, edges + bands + 1);
        listedCounts_.assign(static_cast<std::size_t>(bands) * static_cast<std::size_t>(parts), 0);
        bandOfRow.resize(static_cast<std::size_t>(bottom - top));
        runStarts.reserve(runs_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!listed_.Reserve(polygons * static_cast<std::size_t>(bands))) {
        return false;
    }
    for (int b = 0; b < bands; ++b) {
        std::fill(bandOfRow.begin() + (edges[b] - top), bandOfRow.begin() + (edges[b + 1] - top),
                  static_cast<std::uint8_t>(b));
    }
    std::size_t start = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        runStarts.push_back(start);
        start += runs_[r].triangles != 0 ? runs_[r].count : 1;
    }
    runStarts.push_back(start);

    auto listPart = [&](int part) {
        const std::size_t begin = polygons * static_cast<std::size_t>(part) / parts;
        const std::size_t end = polygons * (static_cast<std::size_t>(part) + 1) / parts;
        std::uint32_t* out[kMaxBands];
        for (int b = 0; b < bands; ++b) {
            out[b] = listed_.data() + static_cast<std::size_t>(b) * polygons + begin;
        }
        // Each polygon goes to the bands its rows, widened by the pen, reach.
        auto list = [&](std::size_t first, std::int64_t from, std::int64_t to) {
            from = std::max<std::int64_t>(from, top);
            to = std::min<std::int64_t>(to, bottom - 1);
            if (from > to) return;
            const int last = bandOfRow[static_cast<std::size_t>(to - top)];
            for (int b = bandOfRow[static_cast<std::size_t>(from - top)]; b <= last; ++b) {
                *out[b]++ = static_cast<std::uint32_t>(first);
            }
        };
        std::size_t r = static_cast<std::size_t>(
            std::upper_bound(runStarts.begin(), runStarts.end(), begin) - runStarts.begin() - 1);
        for (std::size_t i = begin; i < end; ++r) {
            const Run& run = runs_[r];
            const std::int64_t reach = PenReach(styles_[run.style].pen);
            const std::size_t runEnd = std::min(end, runStarts[r + 1]);
            if (run.triangles == 0) {
                const Rect b =
                    PixelBounds(points_.data() + run.first, static_cast<int>(run.count), reach);
                list(run.first, b.top, std::int64_t{b.bottom} - 1);
            } else {
                const std::size_t from = i - runStarts[r];
                const std::size_t to = runEnd - runStarts[r];
                if (bands <= 4) {
                    // With the number of bands known, the quick way.
                    constexpr void (*kListFor[])(const Point*, std::size_t, std::size_t,
                                                 std::size_t, std::int64_t, int, int,
                                                 const std::uint8_t*, std::uint32_t**) = {
                        nullptr, ListTriangles<1>, ListTriangles<2>, ListTriangles<3>,
                        ListTriangles<4>};
                    kListFor[bands](points_.data(), from, to, run.first, reach, top, bottom,
                                    bandOfRow.data(), out);
                } else {
                    for (std::size_t t = from; t < to; ++t) {
                        const Point* c = points_.data() + run.first + 3 * t;
                        list(run.first + 3 * t, std::min({c[0].y, c[1].y, c[2].y}) - reach,
                             std::max({c[0].y, c[1].y, c[2].y}) + reach);
                    }
                }
            }
            i = runEnd;
        }
        for (int b = 0; b < bands; ++b) {
            listedCounts_[static_cast<std::size_t>(b) * parts + part] = static_cast<std::uint32_t>(
                out[b] - (listed_.data() + static_cast<std::size_t>(b) * polygons + begin));
        }
    };
    if (parts == 1) {
        listPart(0);
    } else {
        parallel::SharedWorkerPool().Run(parts, listPart);
    }
    listedFor_ = polygons;
    listedParts_ = parts;
    listedBands_ = bands;
    return true;
}

void PolygonBatch::RenderBand(const Surface& surface, const Rect* clip, int clipCount, int band,
                              Coverage* drawn) const {
    if (band < 0 || band >= listedBands_ || !CanDraw(surface, clip, clipCount, drawn)) {
        return;
    }
    ClipBands bands;
    bands.Build(clip, clipCount, surface.width, surface.height);
    if (bands.IsEmpty()) {
        return;
    }
    const auto b = static_cast<std::size_t>(band);
    // Polygons added since the listing are in no list: the band then looks at them all.
    DrawRows(surface, bands, listedEdges_[b], listedEdges_[b + 1],
             listedFor_ == polygons_ ? band : -1, drawn);
}

void PolygonBatch::DrawRows(const Surface& surface, const ClipBands& clip, int rowBegin, int rowEnd,
                            int band, Coverage* drawn) const {
    SpanWriter out(surface, clip, rowBegin, rowEnd);
    if (!out.Full()) {
        DrawInto(out, band);
    }
    if (drawn != nullptr) {
        out.CopyClaimedTo(drawn->Row(0), drawn->WordsPerRow());
    }
}

// Polygons of a band's list whose points are asked for before they are drawn.
constexpr std::size_t kPrefetchAhead = 16;

void PolygonBatch::DrawInto(SpanWriter& out, int band) const {
    PolygonScanner scanner;
    // Last to first, each pixel kept by the first polygon to reach it: the one drawn last.
    if (band >= 0) {
        const auto b = static_cast<std::size_t>(band);
        const auto parts = static_cast<std::size_t>(listedParts_);
        std::size_t r = runs_.size() - 1;
        for (std::size_t p = parts; p-- > 0;) {
            const std::uint32_t* entries = listed_.data() + b * listedFor_ + listedFor_ * p / parts;
            for (std::size_t i = listedCounts_[b * parts + p]; i-- > 0;) {
                // A band's polygons lie scattered over the batch, and waiting for their points
                // took most of a band's time: they are asked for a few polygons ahead.
                if (i >= kPrefetchAhead) {
                    const Point* ahead = points_.data() + entries[i - kPrefetchAhead];
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 2);
                }
                const std::uint32_t first = entries[i];
                while (runs_[r].first > first) --r;
                const Run& run = runs_[r];
                const Style& s = styles_[run.style];
                const int count = run.triangles != 0 ? 3 : static_cast<int>(run.count);
                if (DrawUnlessHidden(points_.data() + first, count, s.pen, s.brush, PenReach(s.pen),
                                     scanner, out) &&
                    out.Full()) {
                    return;
                }
            }
        }
        return;
    }
    for (std::size_t r = runs_.size(); r-- > 0;) {
        const Run& run = runs_[r];
        const Style& s = styles_[run.style];
        const std::int64_t reach = PenReach(s.pen);
        const Point* points = points_.data() + run.first;
        if (run.triangles == 0) {
            if (DrawUnlessHidden(points, static_cast<int>(run.count), s.pen, s.brush, reach,
                                 scanner, out) &&
                out.Full()) {
                return;
            }
            continue;
        }
        // The rows a triangle may reach, widened by the pen, against the writer's rows first:
        // with several bands most triangles end there.
        const std::int64_t rowFirst = std::int64_t{out.RowBegin()} - reach;
        const std::int64_t rowLast = std::int64_t{out.RowEnd()} + reach;
        for (std::size_t t = run.count; t-- > 0;) {
            const Point* corners = points + 3 * t;
            // The points were written past the cache: asked for ahead, as a band's are.
            if (t >= kPrefetchAhead) __builtin_prefetch(corners - 3 * kPrefetchAhead);
            if (std::max({corners[0].y, corners[1].y, corners[2].y}) < rowFirst ||
                std::min({corners[0].y, corners[1].y, corners[2].y}) >= rowLast) {
                continue;
            }
            // Only a drawing can fill the writer.
            if (DrawUnlessHidden(corners, 3, s.pen, s.brush, reach, scanner, out) && out.Full()) {
                return;
            }
        }
    }
}

void PolygonBatch::Clear() {
    listedBands_ = 0;
    points_.Clear();
    runs_.Clear();
    styles_.Clear();
    polygons_ = 0;
}

}  // namespace raster
