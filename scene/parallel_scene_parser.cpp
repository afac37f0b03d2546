#include "scene/parallel_scene_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "scene/scene_bytes.h"
#include "scene/token_number.h"

namespace {

using scene_bytes::IsIn;
using scene_bytes::kEndBytes;
using scene_bytes::kSeparatorBytes;
using scene_bytes::kSpaceBytes;

static_assert(sizeof(Vertex) == 3 * sizeof(double), "a vertex list is a list of coordinates");

bool IsSpace(char byte) { return IsIn(kSpaceBytes, static_cast<unsigned char>(byte)); }

// The numbers a chunk's share of the block has room for: one per three bytes, which a file of
// numbers of two digits or more never exceeds.
std::size_t RoomFor(std::size_t bytes) { return bytes / 3 + 16; }

}  // namespace

// A size of zero is raised to one, as chunkBytes_ is a divisor later. With the defaults the first
// window is min(1 MiB, 4 * 64 KiB) = 256 KiB. windowFill_ is computed from the other two sizes, so
// it must stay declared after them.
ParallelSceneParser::ParallelSceneParser(Scene& target, parallel::WorkerPool& pool,
                                         std::size_t windowBytes, std::size_t chunkBytes)
    : target_(target),
      pool_(pool),
      sequential_(target),
      windowBytes_(std::max<std::size_t>(windowBytes, 1)),
      chunkBytes_(std::max<std::size_t>(chunkBytes, 1)),
      windowFill_(std::min(windowBytes_, 4 * chunkBytes_)) {}

bool ParallelSceneParser::Feed(const char* data, std::size_t size) {
    fed_ += size;
    if (pool_.Threads() == 1 || alone_) return sequential_.Feed(data, size);
    while (size > 0 && !sequential_.Ended()) {
        if (window_.capacity() < windowBytes_) {
            try {
                window_.reserve(windowBytes_);
            } catch (const std::bad_alloc&) {
                GoAlone(window_.data(), window_.size(), 0);
                return sequential_.Feed(data, size);
            }
        }
        const std::size_t take = std::min(size, windowFill_ - window_.size());
        window_.insert(window_.end(), data, data + take);
        data += take;
        size -= take;
        if (window_.size() == windowFill_) {
            const std::size_t used = TakeWindow(window_.data(), window_.size(), false);
            windowFill_ = windowBytes_;
            if (alone_) return sequential_.Feed(data, size);
            window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(used));
        }
    }
    return !sequential_.Ended();
}

bool ParallelSceneParser::FeedInPlace(char* data, std::size_t size, std::size_t headroom) {
    if (pool_.Threads() == 1 || alone_ || sequential_.Ended()) return Feed(data, size);
    fed_ += size;
    // The bytes held back from the last window, a token cut short, go in front of the block;
    // should they not fit there, the block goes after them instead.
    const char* bytes;
    std::size_t span;
    const bool inPlace = window_.size() <= headroom;
    if (inPlace) {
        char* const begin = data - window_.size();
        if (!window_.empty()) std::memcpy(begin, window_.data(), window_.size());
        bytes = begin;
        span = window_.size() + size;
        window_.clear();
    } else {
        try {
            window_.insert(window_.end(), data, data + size);
        } catch (const std::bad_alloc&) {
            GoAlone(window_.data(), window_.size(), 0);
            return sequential_.Feed(data, size);
        }
        bytes = window_.data();
        span = window_.size();
    }
    const std::size_t used = TakeWindow(bytes, span, false);
    windowFill_ = windowBytes_;
    // What the window did not take waits for the next block.
    if (!alone_ && !inPlace) {
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(used));
    } else if (!alone_) {
        try {
            window_.assign(bytes + used, bytes + span);
        } catch (const std::bad_alloc&) {
            GoAlone(bytes, span, used);
        }
    }
    return !sequential_.Ended();
}

void ParallelSceneParser::GoAlone(const char* bytes, std::size_t size, std::size_t from) {
    alone_ = true;
    if (from < size) sequential_.Feed(bytes + from, size - from);
    window_ = std::vector<char>();
    chunks_ = std::vector<Chunk>();
    placements_ = std::vector<Placement>();
    numbers_.reset();
    numbersRoom_ = 0;
}

void ParallelSceneParser::Finish() {
    if (pool_.Threads() > 1 && !alone_) TakeWindow(window_.data(), window_.size(), true);
    sequential_.Finish();
    window_ = std::vector<char>();
    chunks_ = std::vector<Chunk>();
    numbers_.reset();
    numbersRoom_ = 0;
}

std::size_t ParallelSceneParser::TakeWindow(const char* bytes, std::size_t size, bool last) {
    if (sequential_.Ended() || size == 0) return size;
    span_ = bytes;
    std::size_t from = 0;
    // A token open since the last window is read to its end by the sequential parser.
    if (sequential_.TokenOpen()) {
        while (from < size && !IsIn(kSeparatorBytes, static_cast<unsigned char>(bytes[from])))
            ++from;
        sequential_.Feed(bytes, from);
    }
    std::size_t cut = size;
    if (!last) {
        // A NUL or 0x1A ends a token as whitespace does, and the text besides: the bytes after
        // it are not held back for a next window that will never be read.
        while (cut > from && !IsIn(kSeparatorBytes, static_cast<unsigned char>(bytes[cut - 1])))
            --cut;
        if (cut == from) cut = size;  // one token fills the window: the sequential parser takes it
    }

    std::size_t count = 0;
    try {
        chunks_.resize(std::max(chunks_.size(), (cut - from) / chunkBytes_ + 1));
        for (std::size_t begin = from; begin < cut; ++count) {
            std::size_t end = std::min(begin + chunkBytes_, cut);
            while (end < cut && !IsSpace(bytes[end - 1])) ++end;
            if (count == chunks_.size()) chunks_.emplace_back();
            chunks_[count].begin = begin;
            chunks_[count].end = end;
            begin = end;
        }
        std::size_t room = 0;
        for (std::size_t c = 0; c < count; ++c) room += RoomFor(chunks_[c].end - chunks_[c].begin);
        if (numbersRoom_ < room) {
            numbers_.reset();
            numbers_ = std::make_unique_for_overwrite<double[]>(room);
            numbersRoom_ = room;
        }
        for (std::size_t c = 0, at = 0; c < count; ++c) {
            chunks_[c].numbers = numbers_.get() + at;
            chunks_[c].room = RoomFor(chunks_[c].end - chunks_[c].begin);
            at += chunks_[c].room;
        }
        placements_.reserve(count);
    } catch (const std::bad_alloc&) {
        GoAlone(bytes, size, from);
        return size;
    }
    // A last chunk that ends in a token is left to the sequential parser, which holds it open.
    const bool openEnd = count > 0 && !IsSpace(bytes[chunks_[count - 1].end - 1]);
    // The companion's tasks come before the chunks', and its own work goes first on this thread:
    // its tasks are the longer ones, and the chunks left for last keep either thread from
    // waiting long for the other at the end.
    const int side = companion_ ? companion_->Plan(target_.Vertices().size() / 3) : 0;
    auto own = [this] {
        if (companion_) companion_->Own();
    };
    pool_.Run(
        static_cast<int>(count) + side,
        [&](int task) {
            if (task < side) {
                companion_->Task(task);
                return;
            }
            const int c = task - side;
            Chunk& chunk = chunks_[static_cast<std::size_t>(c)];
            chunk.plain = false;
            if (openEnd && static_cast<std::size_t>(c) == count - 1) return;
            ReadChunk(chunk);
        },
        own);

    placements_.clear();
    for (std::size_t c = 0; c < count && !sequential_.Ended(); ++c) {
        Chunk& chunk = chunks_[c];
        if (chunk.plain && sequential_.Idle()) continue;
        double begun[3];
        const int begunCount = chunk.plain ? sequential_.TakeTriangle(begun) : -1;
        if (begunCount < 0) {
            sequential_.Feed(bytes + chunk.begin, chunk.end - chunk.begin);
            continue;
        }
        // The chunk's numbers continue the vertex begun before it.
        VertexList& vertices = target_.MutableVertices();
        const std::size_t numbers = chunk.count;
        const std::size_t total = static_cast<std::size_t>(begunCount) + numbers;
        const std::size_t whole = total / 3;
        const std::size_t rest = total % 3;
        double left[3];
        if (whole == 0) {
            std::copy(begun, begun + begunCount, left);
            std::copy(chunk.numbers, chunk.numbers + numbers, left + begunCount);
        } else {
            const std::size_t first = vertices.size();
            if (room_ != nullptr && !MakeRoomFor(vertices, first + whole, *room_)) {
                sequential_.StopFull();
                break;
            }
            vertices.resize(first + whole);
            std::memcpy(&vertices[first], begun,
                        static_cast<std::size_t>(begunCount) * sizeof(double));
            placements_.push_back(
                {c, numbers - rest, 3 * first + static_cast<std::size_t>(begunCount)});
            std::copy(chunk.numbers + numbers - rest, chunk.numbers + numbers, left);
        }
        sequential_.ResumeTriangle(left, static_cast<int>(rest));
    }
    auto* coordinates = reinterpret_cast<char*>(target_.MutableVertices().data());
    pool_.Run(static_cast<int>(placements_.size()), [&](int p) {
        const Placement& place = placements_[static_cast<std::size_t>(p)];
        std::memcpy(coordinates + place.coordinate * sizeof(double), chunks_[place.chunk].numbers,
                    place.count * sizeof(double));
    });
    return cut;
}

// Reads the chunk's tokens to numbers as SceneTextParser does, stopping at the first token that
// is not a plain number in any position: a marker, or an end byte.
void ParallelSceneParser::ReadChunk(Chunk& chunk) {
    double* const first = chunk.numbers;
    double* const limit = first + chunk.room;
    double* out = first;
    chunk.count = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(span_) + chunk.begin;
    const auto* const end = reinterpret_cast<const unsigned char*>(span_) + chunk.end;
    for (;;) {
        while (p != end && IsIn(kSpaceBytes, *p)) ++p;
        if (p == end) break;
        if (IsIn(kEndBytes, *p)) return;
        const auto* const start = p;
        double number;
        if (const auto* const after = scene_bytes::ReadShortNumber(p, end, number)) {
            p = after;
            if (out == limit) return;
            *out++ = number;
            continue;
        }
        while (p != end && !IsIn(kSeparatorBytes, *p)) ++p;
        const auto length = static_cast<std::size_t>(p - start);
        if (scene_bytes::MarkerOf(start, length) != scene_bytes::Marker::None) return;
        if (out == limit) return;
        TokenNumber whole;
        whole.Scan(start, length);
        *out++ = whole.Value();
    }
    chunk.count = static_cast<std::size_t>(out - first);
    chunk.plain = true;
}
