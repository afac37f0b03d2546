// The 4 x 4 matrix of an affine transform of the model, row-major: element [r][c].
// A vertex is treated as the column (x, y, z, 1); the fourth row is always (0, 0, 0, 1)
// and is never evaluated.
#pragma once

#include <array>

using MatrixTransfer = std::array<std::array<double, 4>, 4>;
