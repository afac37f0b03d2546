// The room a model may fill: how many vertices fit, how far the list may grow from the block it
// has, and a load that fills the room to the vertex or goes one beyond it.
#include "scene/model_room.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/scene_reader.h"
#include "tests/scene/scene_test_files.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

struct RoomCase {
    const char* name;
    std::uint64_t bytes, keptBack, besidePerVertex;
    std::size_t most;
    // A growth from `from` towards `wanted`, and how far it may go.
    std::size_t from, wanted, largest;
};

const RoomCase kRoomCases[] = {
    // name, bytes, kept back, beside, most vertices, from, wanted, largest growth
    {"VerticesAlone", 2400, 0, 0, 100, 0, 100, 100},
    {"WithWhatComesWithEach", 3200, 0, 8, 100, 0, 1000, 100},
    {"KeptBackFirst", 3200 + 1000, 1000, 8, 100, 0, 100, 100},
    {"LessThanKeptBack", 999, 1000, 8, 0, 0, 1, 0},
    {"OldBlockCountsWhileGrowing", 3200, 0, 8, 100, 50, 100, 62},
    {"OldBlockFillsTheRoom", 3200, 0, 8, 100, 134, 200, 0},
    {"GrowthWithinTheRoomAsWanted", 64 * kMiB, 0, 8, 2097152, 1000, 4000, 4000},
};

class Room : public testing::TestWithParam<RoomCase> {};

TEST_P(Room, HoldsTheVerticesThatFitAndTheGrowthsItAllows) {
    const RoomCase& c = GetParam();
    const ModelRoom room(c.bytes, c.keptBack, c.besidePerVertex);
    EXPECT_TRUE(room.Limited());
    EXPECT_EQ(room.MostVertices(), c.most);
    EXPECT_EQ(room.LargestGrowth(c.from, c.wanted), c.largest);
    EXPECT_EQ(room.AllowsGrowth(c.from, c.wanted), c.largest == c.wanted);
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, Room, testing::ValuesIn(kRoomCases),
                         [](const testing::TestParamInfo<RoomCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(Room, UnlimitedAllowsAnything) {
    const ModelRoom room;
    EXPECT_FALSE(room.Limited());
    EXPECT_EQ(room.MostVertices(), SIZE_MAX);
    EXPECT_TRUE(room.AllowsGrowth(SIZE_MAX / 2, SIZE_MAX / 2));
}

// The list grows geometrically while the room allows it, then to the room's edge, and never
// past it.
TEST(Room, TheListGrowsToTheEdgeOfItsRoomAndNoFurther) {
    const ModelRoom room(100 * sizeof(Vertex), 0, 0);
    VertexList vertices;
    vertices.reserve(30);
    EXPECT_TRUE(MakeRoomFor(vertices, 31, room));
    EXPECT_EQ(vertices.capacity(), 60u);
    // From 60, the old block leaves room for a new one of 40 only.
    EXPECT_FALSE(MakeRoomFor(vertices, 61, room));
    EXPECT_EQ(vertices.capacity(), 60u);
    VertexList fresh;
    EXPECT_TRUE(MakeRoomFor(fresh, 100, room));
    EXPECT_EQ(fresh.capacity(), 100u);
    EXPECT_FALSE(MakeRoomFor(fresh, 101, room));
}

// A file of n vertices, in two blocks, loads in a room for n and fails, with the scene as it
// was, in a room for n - 1: the room is the model's, whatever the reader first guessed.
TEST(Room, ALoadFillsItsRoomToTheVertexAndFailsOneBeyond) {
    constexpr int kVertices = 30'000;
    std::string text = "[triangles]\n";
    for (int i = 0; i < kVertices; ++i) text += std::to_string(i % 1000) + " 2 3\n";
    ScratchFolder folder;
    const std::string path = folder.Write("room.txt", text);
    for (const int room : {kVertices, kVertices - 1}) {
        SCOPED_TRACE(room);
        Scene target;
        target.SetAtFirst({1, 2, 3});
        const bool loaded =
            LoadScene(path.c_str(), target, nullptr, ModelRoom(room * sizeof(Vertex), 0, 0));
        EXPECT_EQ(loaded, room == kVertices);
        EXPECT_EQ(target.Count(), loaded ? kVertices : 0);
        EXPECT_TRUE(SameVertex(target.AtFirst(), {1, 2, 3}));
    }
}

}  // namespace
