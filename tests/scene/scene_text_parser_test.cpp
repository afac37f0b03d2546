#include "scene/scene_text_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/scene/scene_test_files.h"

using namespace std::string_literals;

namespace {

// Headers, a comment, signs, a wrapping number, CR LF, a long token and the end of text, so
// that every kind of token meets a piece boundary somewhere.
const std::string kText =
    "[at_first] -12 +34 56\r\n[triangles]\n// 1 2 3 -2147483649 [camera] 7\n"
    "00000000000000000000000000000009 abc 1.5 [TRIANGLES] 4 5 6 [camera] 1 2 3 8\r\n"
    "[focus] 2 [plane] 1 2 [triangles] 9 8 7 " +
    std::string(600, '0') + "5 4 4 6\x1A 99 99 99";

const VertexList kVertices{{1, 2, 3}, {2147483647, 0, 7}, {9, 0, 1}, {0, 4, 5}, {6, 0, 1},
                           {2, 3, 8}, {9, 8, 7},          {5, 4, 4}, {6, 0, 0}};
const Vertex kAtFirst{-12, 34, 56};

Scene ParseInPieces(const std::string& text, std::size_t cut, std::size_t pieceSize) {
    Scene target;
    SceneTextParser parser(target);
    bool open = parser.Feed(text.data(), cut);
    for (std::size_t at = cut; open && at < text.size(); at += pieceSize) {
        open = parser.Feed(text.data() + at, std::min(pieceSize, text.size() - at));
    }
    parser.Finish();
    return target;
}

TEST(ParseInPieces, EveryCutReadsAsTheWholeText) {
    for (std::size_t cut = 0; cut <= kText.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Scene target = ParseInPieces(kText, cut, kText.size());
        ASSERT_EQ(Describe(target.Vertices()), Describe(kVertices));
        ASSERT_EQ(Describe(target.AtFirst()), Describe(kAtFirst));
    }
}

TEST(ParseInPieces, OneByteAtATimeReadsAsTheWholeText) {
    const Scene target = ParseInPieces(kText, 0, 1);
    EXPECT_EQ(Describe(target.Vertices()), Describe(kVertices));
    EXPECT_EQ(Describe(target.AtFirst()), Describe(kAtFirst));
}

TEST(ParseInPieces, EndOfTextIgnoresLaterPieces) {
    Scene target;
    SceneTextParser parser(target);
    EXPECT_TRUE(parser.Feed("[triangles] 1 2", 15));
    EXPECT_FALSE(parser.Feed(" 3\0 4 5 6"s.data(), 9));
    EXPECT_FALSE(parser.Feed(" 7 8 9", 6));
    parser.Finish();
    EXPECT_EQ(Describe(target.Vertices()), Describe(VertexList{{1, 2, 3}}));
}

}  // namespace
