/*
 * Reads scene text in the simplest way, as an independent answer to compare a loaded scene with.
 * The bytes are cut at the first end mark, split into tokens, and then walked by section, with
 * numbers converted by hand in 32-bit wrapping arithmetic. The comparison is bit for bit and
 * aborts the process on a difference, which a fuzzer sees as a crash.
 */
#include "fuzz/plain_reading.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reads an optional sign and then digits up to the first other character: "12ab" gives 12, "-"
// gives 0.
double PlainNumber(const std::string& token) {
    std::size_t i = 0;
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        i = 1;
    }
    // Reducing after each digit keeps the value below 2^32, so the 64-bit product cannot overflow
    // however long the token is.
    constexpr std::uint64_t kModulus = std::uint64_t{1} << 32;
    std::uint64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<std::uint64_t>(token[i] - '0')) % kModulus;
    }
    if (negative) {
        value = (kModulus - value) % kModulus;
    }
    // The upper half of the range stands for negatives: 4294967295 becomes -1 and 2147483648
    // becomes -2147483648.
    const std::int64_t signedValue = value >= kModulus / 2 ? static_cast<std::int64_t>(value) -
                                                                 static_cast<std::int64_t>(kModulus)
                                                           : static_cast<std::int64_t>(value);
    return static_cast<double>(signedValue);
}

// Stricter than ==, since 0.0 and -0.0 differ here.
bool SameBits(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; }

}  // namespace

PlainReading PlainRead(const std::uint8_t* data, std::size_t size, Vertex atFirst) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The explicit length 2 is needed because the first character searched for is a zero byte.
    const std::size_t stop = text.find_first_of(std::string("\0\x1A", 2));
    if (stop != std::string::npos) {
        text.resize(stop);
    }
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        // strchr would also match a zero character, but the cut above has removed them.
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

    PlainReading reading;
    reading.atFirst = atFirst;
    std::string section = "none";
    std::size_t next = 0;
    // Consumes whatever token is next, even a marker: "[triangles] 1 [focus] 3" gives the vertex
    // 1, 0, 3. Past the end it gives 0 without advancing.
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
            // One camera entry closes its section; later numbers are skipped until another marker.
            section = "none";
        }
    }
    return reading;
}

// Offset of the first 0 or 0x1A byte, the same cut PlainRead makes, or size if there is none.
std::size_t TextEnd(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* end =
        std::find_if(data, data + size, [](std::uint8_t b) { return b == 0 || b == 0x1A; });
    return static_cast<std::size_t>(end - data);
}

// The scene must hold the earlier vertices unchanged, followed by the newly read ones, and the
// expected start point.
void ExpectScene(const Scene& actual, const std::vector<Vertex>& before,
                 const PlainReading& expected, const char* how) {
    const VertexList& got = actual.Vertices();
    bool same = got.size() == before.size() + expected.vertices.size() &&
                SameBits(actual.AtFirst(), expected.atFirst);
    // Testing same first keeps the indexes in range when the sizes differ.
    for (std::size_t i = 0; same && i < got.size(); ++i) {
        same =
            SameBits(got[i], i < before.size() ? before[i] : expected.vertices[i - before.size()]);
    }
    if (!same) {
        std::fprintf(stderr, "%s disagrees: %zu vertices, expected %zu\n", how, got.size(),
                     before.size() + expected.vertices.size());
        std::abort();
    }
}
