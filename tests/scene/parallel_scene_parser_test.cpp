// The parallel parser reads every text exactly as the sequential one does, to the bit: texts
// made to put every kind of token, marker and section change at window and chunk boundaries,
// read with windows and chunks from a few bytes to larger than the text.
#include "scene/parallel_scene_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scene/scene_text_parser.h"

using namespace std::string_literals;

namespace {

struct Reading {
    Scene scene;
    std::vector<bool> fed;  // what each Feed returned
};

// The text in pieces of pieceSize bytes, as the file reader hands them over.
template <typename Parser, typename... Extra>
Reading Read(const std::string& text, std::size_t pieceSize, Extra&&... extra) {
    Reading r;
    Parser parser(r.scene, std::forward<Extra>(extra)...);
    for (std::size_t at = 0; at < text.size(); at += pieceSize) {
        r.fed.push_back(parser.Feed(text.data() + at, std::min(pieceSize, text.size() - at)));
        if (!r.fed.back()) break;
    }
    parser.Finish();
    return r;
}

// The same, each piece fed where it lies, as the file reader hands its blocks over: in a
// buffer of its own with `headroom` bytes in front, which hold anything until the parser
// writes there. The first piece holds `first` bytes.
Reading ReadInPlace(const std::string& text, std::size_t first, std::size_t pieceSize,
                    std::size_t headroom, parallel::WorkerPool& pool, std::size_t chunk) {
    Reading r;
    ParallelSceneParser parser(r.scene, pool, ParallelSceneParser::kWindowBytes, chunk);
    std::vector<char> buffer(headroom + std::max(first, pieceSize));
    for (std::size_t at = 0, size = first; at < text.size(); at += size, size = pieceSize) {
        size = std::min(size, text.size() - at);
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(headroom), 'x');
        std::memcpy(buffer.data() + headroom, text.data() + at, size);
        r.fed.push_back(parser.FeedInPlace(buffer.data() + headroom, size, headroom));
        if (!r.fed.back()) break;
    }
    parser.Finish();
    return r;
}

bool SameBits(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameScene(const Reading& many, const Reading& one) {
    ASSERT_EQ(many.scene.Count(), one.scene.Count());
    for (int i = 0; i < one.scene.Count(); ++i) {
        ASSERT_TRUE(SameBits(many.scene.At(i), one.scene.At(i))) << "vertex " << i;
    }
    EXPECT_TRUE(SameBits(many.scene.AtFirst(), one.scene.AtFirst()));
    // The end of the text may be noticed later, never earlier.
    ASSERT_GE(many.fed.size(), one.fed.size());
    for (std::size_t i = 0; i + 1 < one.fed.size(); ++i) EXPECT_TRUE(many.fed[i]);
}

void ExpectSameReading(const std::string& text, parallel::WorkerPool& pool, std::size_t window,
                       std::size_t chunk, std::size_t piece) {
    SCOPED_TRACE(testing::Message()
                 << "window " << window << ", chunk " << chunk << ", piece " << piece);
    const Reading one = Read<SceneTextParser>(text, piece);
    const Reading many = Read<ParallelSceneParser>(text, piece, pool, window, chunk);
    ExpectSameScene(many, one);
}

// Random texts from tokens of every kind, mostly numbers as real files are.
std::string RandomText(std::uint32_t seed, std::size_t tokens, bool withEnd) {
    std::mt19937 random(seed);
    const std::vector<std::string> rare = {
        "[triangles]",
        "[at_first]",
        "[plane]",
        "[camera]",
        "[focus]",
        "//",
        "[TRIANGLES]",
        "[triangles]1",
        "//comment",
        "abc",
        "1.9",
        "-7",
        "+-5",
        "4294967297",
        "2147483648",
        std::string(700, '9'),
        std::string(40, '0') + "12",
        "\xA0",
        "\xEF\xBB\xBF[plane]",
        "-",
    };
    const std::vector<std::string> spaces = {" ", "  ", "\n", "\r\n", "\t", "\v\f", " \r"};
    std::string text;
    for (std::size_t t = 0; t < tokens; ++t) {
        const auto pick = random() % 100;
        if (pick < 4) {
            text += rare[random() % rare.size()];
        } else {
            text += std::to_string(static_cast<int>(random() % 20001) - 10000);
        }
        text += spaces[random() % spaces.size()];
    }
    if (withEnd) text.insert(text.size() * 3 / 4, 1, random() % 2 ? '\x1A' : '\0');
    return text;
}

TEST(ParallelSceneParser, ReadsEveryTextAsTheSequentialParser) {
    parallel::WorkerPool pool(4);
    const std::vector<std::string> texts = {
        "",
        "   \n ",
        "[triangles] 1 2 3 4 5 6 7 8 9",
        "[triangles] 1 2",  // a record the end completes
        "[triangles] 1 [camera] 2 3",
        "[triangles]\n//\n1 2 3 // corner 1 2 3",
        "[at_first] 1 2 3 4 5 6 [triangles] 7 8 9 10",
        "[camera] 1 2 3 7 8 [triangles] 1 2 3",
        "[plane] 5 [triangles] 1 2 3",
        "[triangles] 1 2 3\x1A 4 5 6",
        "[triangles] 1 2 3 4\0 5 6"s,
        "\xEF\xBB\xBF[triangles] 1 2 3",
        "[triangles] " + std::string(5000, '7') + " 1 2",  // a token wider than a window
        "[triangles] 12",                                  // the last token ends the text
        RandomText(1, 1500, false),
        RandomText(2, 1500, true),
        "[at_first] 100 100 100 [triangles] " + RandomText(3, 2000, false),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        for (const std::size_t window : {8, 64, 1 << 16}) {
            for (const std::size_t chunk : {1, 5, 100}) {
                for (const std::size_t piece : {1, 7, 4096}) {
                    ExpectSameReading(text, pool, window, chunk, piece);
                }
            }
        }
    }
}

// Fed in place, the bytes a block's last token leaves over go in front of the next block when
// they fit there (headroom 16), and the block goes after them when they do not (headroom 2,
// and the token wider than any headroom).
TEST(ParallelSceneParser, BlocksFedInPlaceReadAsTheSequentialParser) {
    parallel::WorkerPool pool(4);
    const std::vector<std::string> texts = {
        "[triangles] 1 2 3 4 5 6 7 8 9", "[triangles] 1 [camera] 2 3",
        "[triangles] 1 2 3\x1A 4 5 6",   "[triangles] " + std::string(5000, '7') + " 1 2",
        RandomText(4, 1500, false),      RandomText(5, 1500, true),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        for (const std::size_t chunk : {1, 5, 100}) {
            for (const std::size_t piece : {1, 7, 4096}) {
                const Reading one = Read<SceneTextParser>(text, piece);
                for (const std::size_t headroom : {2, 16}) {
                    SCOPED_TRACE(testing::Message() << "chunk " << chunk << ", piece " << piece
                                                    << ", headroom " << headroom);
                    ExpectSameScene(ReadInPlace(text, piece, piece, headroom, pool, chunk), one);
                }
            }
        }
    }
}

// Bytes after a NUL or 0x1A are never read, so a block whose last token ends in one is taken
// whole: the text ends with it, and nothing is held back for a block that will not come.
TEST(ParallelSceneParser, ABlockEndingAfterAnEndByteEndsTheText) {
    parallel::WorkerPool pool(4);
    for (const char end : {'\0', '\x1A'}) {
        SCOPED_TRACE(static_cast<int>(end));
        std::string block = "[triangles] 1 2 3 4 5 6 7 8 9\n" + std::string(4096, end);
        Scene target;
        ParallelSceneParser parser(target, pool);
        EXPECT_FALSE(parser.FeedInPlace(block.data(), block.size(), 0));
        EXPECT_EQ(parser.Taken(), block.size());
        parser.Finish();
        EXPECT_EQ(target.Count(), 3);
    }
}

TEST(ParallelSceneParser, ALargeSceneReadsAsTheSequentialParserWithTheDefaultSizes) {
    std::string text = "[at_first] 3 -4 5\n[triangles]\n";
    std::mt19937 random(7);
    while (text.size() < (std::size_t{20} << 20)) {
        text += std::to_string(static_cast<int>(random() % 2000) - 1000);
        text += random() % 9 == 0 ? "\n" : " ";
    }
    text += "[focus] 1 [triangles] 1 2";
    parallel::WorkerPool pool(6);
    ExpectSameReading(text, pool, ParallelSceneParser::kWindowBytes,
                      ParallelSceneParser::kChunkBytes, std::size_t{1} << 20);
    // As the file reader feeds it: a small first block, then blocks of a window each.
    ExpectSameScene(
        ReadInPlace(text, ParallelSceneParser::kFirstWindowBytes, ParallelSceneParser::kWindowBytes,
                    4096, pool, ParallelSceneParser::kChunkBytes),
        Read<SceneTextParser>(text, std::size_t{1} << 20));
}

}  // namespace
