// Feeds arbitrary bytes to the scene parser, whole and cut into pieces, and checks both results
// against the plain reading of the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/plain_reading.h"
#include "scene/scene_model.h"
#include "scene/scene_text_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PlainReading expected = PlainRead(data, size);
    const char* text = reinterpret_cast<const char*>(data);

    Scene whole;
    SceneTextParser wholeParser(whole);
    wholeParser.Feed(text, size);
    wholeParser.Finish();
    ExpectScene(whole, {}, expected, "parser fed in one piece");

    // Piece sizes from a hash of the bytes, so that one input always splits the same way.
    std::uint32_t state = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        state = (state ^ data[i]) * 16777619u;
    }
    Scene pieces;
    SceneTextParser piecesParser(pieces);
    for (std::size_t at = 0; at < size;) {
        state = state * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(1 + (state >> 16) % 40, size - at);
        if (!piecesParser.Feed(text + at, piece)) {
            break;
        }
        at += piece;
    }
    piecesParser.Finish();
    ExpectScene(pieces, {}, expected, "parser fed in pieces");
    return 0;
}
