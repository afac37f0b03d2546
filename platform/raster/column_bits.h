// Columns of pixels as bits, 64 columns to a word, column x at bit x % 64 of word x / 64: the
// form of the span writer's claimed pixels, its occlusion map's cells and a layer's coverage.
#pragma once

#include <cstdint>

namespace raster {

// Within the 64-column word that holds `column`: the bits of the columns from it on, and of
// those up to it, itself included.
[[gnu::always_inline]] inline std::uint64_t BitsFrom(std::int64_t column) {
    return ~std::uint64_t{0} << (column & 63);
}
[[gnu::always_inline]] inline std::uint64_t BitsThrough(std::int64_t column) {
    return ~std::uint64_t{0} >> (63 - (column & 63));
}

}  // namespace raster
