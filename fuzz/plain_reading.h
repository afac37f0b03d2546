// A deliberately plain second reading of the scene format, the fuzzing targets' oracle: split
// the text on the six whitespace bytes, walk the tokens, convert each with 64-bit arithmetic
// reduced modulo 2^32. Slow and obvious on purpose; it shares no code with the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/scene_model.h"

struct PlainReading {
    std::vector<Vertex> vertices;
    Vertex atFirst{0, 0, 0};
};

// The vertices the bytes add and the start point afterwards, beginning from `atFirst`.
PlainReading PlainRead(const std::uint8_t* data, std::size_t size, Vertex atFirst = {0, 0, 0});

// Where the text ends: at the first NUL or 0x1A, else at the end of the bytes.
std::size_t TextEnd(const std::uint8_t* data, std::size_t size);

// Aborts with a message unless the scene holds `before` followed by the reading's vertices and
// the reading's start point, bit for bit.
void ExpectScene(const Scene& actual, const std::vector<Vertex>& before,
                 const PlainReading& expected, const char* how);
