// Pixels drawn apart from a picture: the earlier polygons of a paint, drawn by other threads
// while its later ones are still being recorded, then laid under what those later ones drew
// into the picture. A layer keeps which of its pixels were drawn; storage is kept from one use
// to the next, so that a repaint writes into memory it already has.
//
// Shared between threads: the painting thread resets a layer before handing it out and lays it
// under the picture only once the pool is done with it; in between, the pool's bands draw into
// it, each writing only its own rows of the pixels and of Drawn. A Coverage given to drawing
// bands is shared the same way, each band writing only its own rows' words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/raster_types.h"

namespace raster {

// A bit for each pixel of a width x height surface: whether a drawing wrote it.
class Coverage {
public:
    // Every bit clear, for a surface of this size. May throw std::bad_alloc.
    void Reset(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t WordsPerRow() const { return words_; }
    // Row y's bits, column x at bit x % 64 of word x / 64.
    std::uint64_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * words_; }
    const std::uint64_t* Row(int y) const {
        return bits_.data() + static_cast<std::size_t>(y) * words_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::size_t words_ = 0;
    std::vector<std::uint64_t> bits_;
};

class Layer {
public:
    // Room for a width x height surface with no pixel drawn. May throw std::bad_alloc.
    void Reset(int width, int height);
    // The layer's own pixels, to draw into; only those marked in Drawn mean anything.
    Surface AsSurface();
    Coverage& Drawn() { return drawn_; }
    const Coverage& Drawn() const { return drawn_; }
    const std::uint32_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    Coverage drawn_;
};

// Puts the layer's pixels into the picture wherever the layer drew and `over` did not, inside
// the clip, so that the layer's polygons lie under those drawn into the picture since; with no
// `over`, wherever the layer drew. The picture, the layer and `over` are of one size; nothing
// is done otherwise.
void LayUnder(const Layer& layer, const Coverage* over, const Rect* clip, int clipCount,
              const Surface& picture);

}  // namespace raster
