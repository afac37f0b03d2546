// Feeds arbitrary bytes to the scene parser, whole and cut into pieces, and checks both results
// against a deliberately plain second reading of the same format: split the text on the six
// whitespace bytes, walk the tokens, convert each with 64-bit arithmetic reduced modulo 2^32.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scene/scene_model.h"
#include "scene/scene_text_parser.h"

namespace {

struct Reading {
    std::vector<Vertex> vertices;
    Vertex atFirst{0, 0, 0};
};

double PlainNumber(const std::string& token) {
    std::size_t i = 0;
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        i = 1;
    }
    constexpr std::uint64_t kModulus = std::uint64_t{1} << 32;
    std::uint64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<std::uint64_t>(token[i] - '0')) % kModulus;
    }
    if (negative) {
        value = (kModulus - value) % kModulus;
    }
    const std::int64_t signedValue = value >= kModulus / 2 ? static_cast<std::int64_t>(value) -
                                                                 static_cast<std::int64_t>(kModulus)
                                                           : static_cast<std::int64_t>(value);
    return static_cast<double>(signedValue);
}

Reading PlainRead(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t stop = text.find_first_of(std::string("\0\x1A", 2));
    if (stop != std::string::npos) {
        text.resize(stop);
    }
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        if (std::strchr(" \t\n\v\f\r", c) != nullptr) {
            if (!token.empty()) {
                tokens.push_back(token);
            }
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) {
        tokens.push_back(token);
    }

    Reading reading;
    std::string section = "none";
    std::size_t next = 0;
    const auto number = [&]() { return next < tokens.size() ? PlainNumber(tokens[next++]) : 0.0; };
    while (next < tokens.size()) {
        const std::string& head = tokens[next];
        if (head == "//") {
            ++next;
        } else if (head == "[at_first]" || head == "[plane]" || head == "[camera]" ||
                   head == "[focus]" || head == "[triangles]") {
            section = head;
            ++next;
        } else if (section == "none") {
            ++next;
        } else if (section == "[triangles]") {
            const double x = number();
            const double y = number();
            reading.vertices.push_back(Vertex{x, y, number()});
        } else if (section == "[at_first]") {
            const double a = number();
            const double b = number();
            reading.atFirst = Vertex{a, b, number()};
        } else if (section == "[plane]") {
            number();
            number();
        } else if (section == "[focus]") {
            number();
        } else {
            number();
            number();
            number();
            section = "none";
        }
    }
    return reading;
}

bool SameBits(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; }

void Check(const Reading& expected, const Scene& actual, const char* how) {
    bool same = actual.Vertices().size() == expected.vertices.size() &&
                SameBits(actual.AtFirst(), expected.atFirst);
    for (std::size_t i = 0; same && i < expected.vertices.size(); ++i) {
        same = SameBits(actual.Vertices()[i], expected.vertices[i]);
    }
    if (!same) {
        std::fprintf(stderr, "parser fed %s disagrees: %zu vertices, expected %zu\n", how,
                     actual.Vertices().size(), expected.vertices.size());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Reading expected = PlainRead(data, size);
    const char* text = reinterpret_cast<const char*>(data);

    Scene whole;
    SceneTextParser wholeParser(whole);
    wholeParser.Feed(text, size);
    wholeParser.Finish();
    Check(expected, whole, "in one piece");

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
    Check(expected, pieces, "in pieces");
    return 0;
}
