#include "scene/scene_reader.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scene/scene_test_files.h"

using namespace std::string_literals;

namespace {

struct ReadCase {
    const char* name;
    std::string bytes;
    VertexList vertices;
    Vertex atFirst;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

const Vertex kOrigin{0, 0, 0};

// Every case is the whole file; the scene starts empty.
const ReadCase kReadCases[] = {
    // name                      file bytes                     vertices                  atFirst
    {"Empty", "", {}, kOrigin},
    {"OnlyWhitespace", " \t\n\v\f\r\r\n", {}, kOrigin},
    {"NineNumbersThreeVertices",
     "[triangles]\n1 2 3\n4 5 6\n7 8 9\n",
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
     kOrigin},
    {"CrLfLines", "[at_first]\r\n1\r\n2\r\n3\r\n[triangles]\r\n4 5 6\r\n", {{4, 5, 6}}, {1, 2, 3}},
    {"LoneCrSeparates", "[triangles]\r1\r2\r3", {{1, 2, 3}}, kOrigin},
    {"AllSixWhitespaceBytes", "[triangles] 1\t2\n3\v4\f5\r6", {{1, 2, 3}, {4, 5, 6}}, kOrigin},
    {"OtherControlAndHighBytesAreTokenBytes",
     "[triangles] 1\xA0"
     "2 3\x85"
     "4 5\x1F"
     "6 7\x1C"
     "8 9",
     {{1, 3, 5}, {7, 9, 0}},
     kOrigin},
    {"CutShortAfterTwoNumbers", "[triangles] 1 2", {{1, 2, 0}}, kOrigin},
    {"HeaderInsideRecordIsZero", "[triangles] 1 [camera] 2 3", {{1, 0, 2}, {3, 0, 0}}, kOrigin},
    {"CommentLineAtRecordHead", "[triangles]\n//\n1 2 3\n", {{1, 2, 3}}, kOrigin},
    {"WordsAfterCommentAreTokens",
     "[triangles]\n// corner 1 2 3\n",
     {{0, 1, 2}, {3, 0, 0}},
     kOrigin},
    {"CommentInsideRecordIsZero", "[at_first] 1 // 3", {}, {1, 0, 3}},
    {"GluedCommentIsNoComment", "[triangles] //comment 1 2", {{0, 1, 2}}, kOrigin},
    {"HeadersAreCaseSensitiveWholeTokens",
     "[TRIANGLES] 1 2 3 [triangles]1 4 5 6 [triangles] [TRIANGLES] [triangles]1 7",
     {{0, 0, 7}},
     kOrigin},
    {"LaterAtFirstOverwrites", "[at_first] 1 2 3 4 5 6\n", {}, {4, 5, 6}},
    {"AtFirstCutShort", "[at_first] 7", {}, {7, 0, 0}},
    {"CameraEndsItsSectionAfterOneRecord",
     "[camera] 1 2 3 7 [triangles] 8 9 10",
     {{8, 9, 10}},
     kOrigin},
    {"CameraInsideTrianglesEndsThem",
     "[triangles] 1 2 3 [camera] 4 5 6 7 8 9",
     {{1, 2, 3}},
     kOrigin},
    {"PlaneSwallowsHeaderAsItsSecondNumber", "[plane] 5 [triangles] 1 2 3", {}, kOrigin},
    {"FocusTakesOneNumberARecord", "[focus] 1 [triangles] 2 3 4", {{2, 3, 4}}, kOrigin},
    {"TokensBeforeFirstHeaderIgnored",
     "1 2 3 x [at_first]x 4 [triangles] 5 6 7",
     {{5, 6, 7}},
     kOrigin},
    {"SectionsRepeat",
     "[triangles] 1 2 3 [focus] 9 [triangles] 4 5 6 [at_first] 1 1 1",
     {{1, 2, 3}, {4, 5, 6}},
     {1, 1, 1}},
    {"FractionsTruncatedBySyntax", "[triangles] 1.9 2.5 -3.7", {{1, 2, -3}}, kOrigin},
    {"AtolPrefixes",
     "[triangles] 12abc 010 abc +-5 +7 -0 - + 3-4 --1 1e5",
     {{12, 10, 0}, {0, 7, 0}, {0, 0, 3}, {0, 1, 0}},
     kOrigin},
    {"CtrlZEndsText", "[triangles] 1 2 3\r\n\x1A", {{1, 2, 3}}, kOrigin},
    {"CtrlZEndsTokenAndRecord",
     "[triangles] 1 2 3 4\x1A"
     "5 6 7 8",
     {{1, 2, 3}, {4, 0, 0}},
     kOrigin},
    {"NulEndsTokenAndRecord",
     "[triangles] 1 2 3 4\0"
     "5 6 7 8"s,
     {{1, 2, 3}, {4, 0, 0}},
     kOrigin},
    {"NulAfterWhitespaceEndsText", "[at_first] 1 2 3 \0 [at_first] 4 5 6"s, {}, {1, 2, 3}},
    {"Utf8ByteOrderMarkHidesFirstHeader", "\xEF\xBB\xBF[triangles] 1 2 3", {}, kOrigin},
    {"Utf16StopsAtFirstNul",
     "[\0t\0r\0i\0a\0n\0g\0l\0e\0s\0]\0 \0001\0 \0002\0 \0003\0"s,
     {},
     kOrigin},
};

class ReadFile : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadFile, YieldsVerticesAndStartPoint) {
    const ReadCase& c = GetParam();
    ScratchFolder folder;
    Scene target;
    ASSERT_TRUE(LoadScene(folder.Write("scene.txt", c.bytes).c_str(), target));
    EXPECT_EQ(Describe(target.Vertices()), Describe(c.vertices));
    EXPECT_EQ(Describe(target.AtFirst()), Describe(c.atFirst));
}

INSTANTIATE_TEST_SUITE_P(Format, ReadFile, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& row) {
                             return std::string(row.param.name);
                         });

// The conversion wraps modulo 2^32 as atol does on a 32-bit long, and negates after the wrap.
struct WrapCase {
    const char* token;
    double value;
};

const WrapCase kWrapCases[] = {
    // token                   value
    {"2147483647", 2147483647.0},
    {"2147483648", -2147483648.0},
    {"-2147483648", -2147483648.0},
    {"-2147483649", 2147483647.0},
    {"4294967295", -1.0},
    {"-4294967295", 1.0},
    {"4294967296", 0.0},
    {"4294967297", 1.0},
    {"+4294967298", 2.0},
    {"-4294967297", -1.0},
    {"12345678901234567890", -350287150.0},
    {"99999999999999999999x5", 1661992959.0},
};

TEST(ReadNumber, WrapsModulo2To32) {
    std::string bytes = "[triangles]";
    VertexList expected;
    for (const WrapCase& c : kWrapCases) {
        bytes += " 0 "s + c.token + " 0";
        expected.push_back({0, c.value, 0});
    }
    ScratchFolder folder;
    Scene target;
    ASSERT_TRUE(LoadScene(folder.Write("wrap.txt", bytes).c_str(), target));
    EXPECT_EQ(Describe(target.Vertices()), Describe(expected));
}

// A token beyond the 499 bytes of the original token buffer stays one token: it is never a
// header, no piece of it is read as one, and all of its digits count.
TEST(ReadLongToken, IsOneTokenReadOverAllItsDigits) {
    const std::string zeros(600, '0');
    const std::string junk(499, 'x');
    const std::string bytes = junk + "[triangles] 1 2 3\n" + "[triangles]" + junk + " 4 5 6\n" +
                              "[triangles] " + zeros + "42 -" + zeros + "5 +" + zeros +
                              "4294967297\n" + "1 " + junk + "x 3\n" + junk + "[camera] 6 7\n";
    ScratchFolder folder;
    Scene target;
    ASSERT_TRUE(LoadScene(folder.Write("long.txt", bytes).c_str(), target));
    const VertexList expected{{42, -5, 1}, {1, 0, 3}, {0, 6, 7}};
    EXPECT_EQ(Describe(target.Vertices()), Describe(expected));
}

// A file of several blocks whose tokens fall across the block boundaries, among them a number
// with its sign in one block, a header, and a token longer than a whole block.
TEST(ReadLargeFile, TokensAcrossBlockBoundariesReadAsWhole) {
    std::string bytes;
    VertexList expected;
    const auto padTo = [&](std::size_t offset) { bytes.append(offset - bytes.size(), ' '); };
    const auto addVertices = [&](std::size_t until) {
        for (int i = 0; bytes.size() + 40 < until; ++i) {
            bytes += std::to_string(i) + " " + std::to_string(-i) + " 7\r\n";
            expected.push_back({double(i), double(-i), 7});
        }
    };
    const std::size_t block = kSceneReadBlockSize;

    bytes = "[triangles]\r\n";
    addVertices(block);
    padTo(block - 3);
    bytes += "-2147483649 1 2\r\n";
    expected.push_back({2147483647, 1, 2});
    addVertices(2 * block);
    padTo(2 * block - 5);
    bytes += "[at_first] 4 5 6 [triangles] 1 ";
    bytes += std::string(block + 100, '0') + "9 3\r\n";
    expected.push_back({1, 9, 3});
    addVertices(4 * block + block / 2);

    ScratchFolder folder;
    Scene target;
    ASSERT_TRUE(LoadScene(folder.Write("large.txt", bytes).c_str(), target));
    ASSERT_EQ(target.Count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!SameVertex(target.Vertices()[i], expected[i])) {
            ADD_FAILURE() << "vertex " << i << " is " << Describe(target.Vertices()[i])
                          << ", expected " << Describe(expected[i]);
            break;
        }
    }
    EXPECT_EQ(Describe(target.AtFirst()), Describe(Vertex{4, 5, 6}));
    // The list is sized from the file, without a large unused tail.
    const std::size_t size = target.Vertices().size();
    EXPECT_LE(target.Vertices().capacity(), size + size / 4 + 4096);
}

TEST(ReadIntoFilledScene, AppendsAndKeepsStartPointWhenFileHasNone) {
    ScratchFolder folder;
    Scene target;
    target.Append({9, 9, 9});
    target.SetAtFirst({1, 2, 3});
    ASSERT_TRUE(LoadScene(folder.Write("more.txt", "[triangles] 4 5 6").c_str(), target));
    EXPECT_EQ(Describe(target.Vertices()), Describe(VertexList{{9, 9, 9}, {4, 5, 6}}));
    EXPECT_EQ(Describe(target.AtFirst()), Describe(Vertex{1, 2, 3}));
}

// A scene that a failed load must leave exactly as it was.
Scene FilledScene() {
    Scene s;
    s.Append({9, 8, 7});
    s.SetAtFirst({1, 2, 3});
    return s;
}

void ExpectUntouched(const Scene& s) {
    EXPECT_EQ(Describe(s.Vertices()), Describe(VertexList{{9, 8, 7}}));
    EXPECT_EQ(Describe(s.AtFirst()), Describe(Vertex{1, 2, 3}));
}

TEST(OpenFailure, MissingFileOrFolderFailsAndLeavesSceneUntouched) {
    ScratchFolder folder;
    const std::string file = folder.Write("present.txt", "[triangles] 1 2 3");
    const std::string paths[] = {
        (folder.Path() / "absent.txt").string(),
        folder.Path().string(),
        file + "/child.txt",
        "",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Scene target = FilledScene();
        EXPECT_FALSE(LoadScene(path.c_str(), target));
        ExpectUntouched(target);
    }
}

}  // namespace
