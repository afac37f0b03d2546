// The compact cell storage: whatever a caller stores, of any length and with any bytes, comes
// back exactly, while cells grow from one byte to two and four as distinct texts add up, and
// texts no cell uses any more are dropped.
#include "platform/listview/cell_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

CellTable TableOf(int rows, int slots) {
    CellTable table;
    for (int s = 1; s < slots; ++s) EXPECT_TRUE(table.InsertSlot(s));
    for (int r = 0; r < rows; ++r) EXPECT_TRUE(table.InsertRow(r));
    return table;
}

std::string Numbered(std::size_t i) {
    std::string text = "t";
    text += std::to_string(i);
    return text;
}

TEST(CellTable, ReturnsExactlyTheBytesStored) {
    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    // length, how the text is made
    const std::vector<std::string> texts = {
        "",
        "7.",
        "-2.1e+009",             // the table's longest: nine characters
        "-1.e+002 ",             // ten, a character beyond the alphabet
        std::string("a\0b", 3),  // a NUL inside, stored by length
        std::string(1, '\xFF'),  // a byte the coordinate texts never hold
        "\xC0\xE1\xE2",          // CP1251 letters
        std::string(254, 'x'),   // the longest short record
        std::string(255, 'y'),   // the first long record
        std::string(256, 'z'),
        everyByte,
        std::string(70000, '\x80') + "end",
    };
    CellTable table = TableOf(3, static_cast<int>(texts.size()));
    for (int r = 0; r < 3; ++r) {
        for (std::size_t s = 0; s < texts.size(); ++s) {
            ASSERT_TRUE(table.SetText(r, static_cast<int>(s), texts[s]));
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (std::size_t s = 0; s < texts.size(); ++s) {
            EXPECT_EQ(table.Text(r, static_cast<int>(s)), texts[s]) << r << ", " << s;
        }
    }
    // Each distinct text once, however many cells hold it.
    EXPECT_EQ(table.DistinctTexts(), texts.size());
    EXPECT_TRUE(table.SetCString(1, 3, nullptr));
    EXPECT_EQ(table.Text(1, 3), "");
    EXPECT_TRUE(table.SetCString(1, 3, "\xA0z"));
    EXPECT_EQ(table.Text(1, 3), "\xA0z");
}

// Short texts are looked up by their bytes packed into words: texts of every length up to and
// past the packed ones, differing from each other in a single byte anywhere, stay distinct.
TEST(CellTable, TextsThatDifferInOneByteStayApartAtEveryLength) {
    constexpr int kLongest = 20;
    CellTable table = TableOf(kLongest + 1, kLongest + 1);
    std::vector<std::string> stored;
    for (int length = 1; length <= kLongest; ++length) {
        const std::string base(static_cast<std::size_t>(length), '5');
        for (int at = 0; at <= length; ++at) {
            std::string text = base;
            if (at < length) text[static_cast<std::size_t>(at)] = '\x8F';
            ASSERT_TRUE(table.SetCString(length, at, text.c_str()));
            stored.push_back(text);
        }
    }
    for (int length = 1, i = 0; length <= kLongest; ++length) {
        for (int at = 0; at <= length; ++at, ++i) {
            EXPECT_EQ(table.Text(length, at), stored[static_cast<std::size_t>(i)]) << length << at;
        }
    }
    // Each length brings its base text and one text per changed byte.
    std::size_t distinct = 1;
    for (int length = 1; length <= kLongest; ++length) distinct += 1 + length;
    EXPECT_EQ(table.DistinctTexts(), distinct);
}

TEST(CellTable, CellsWidenAsDistinctTextsAddUpAndKeepTheirTexts) {
    constexpr int kRows = 1000;
    constexpr int kSlots = 80;
    CellTable table = TableOf(kRows, kSlots);
    struct Step {
        std::size_t distinct;  // texts stored so far, set in order over the cells
        int width;
    };
    std::size_t set = 0;
    for (const Step step :
         {Step{255, 1}, Step{256, 2}, Step{65535, 2}, Step{65536, 4}, Step{70000, 4}}) {
        for (; set < step.distinct; ++set) {
            ASSERT_TRUE(table.SetText(static_cast<int>(set / kSlots),
                                      static_cast<int>(set % kSlots), Numbered(set)));
        }
        EXPECT_EQ(table.CellWidth(), step.width) << step.distinct;
        for (std::size_t i = 0; i < set; i += 97) {
            ASSERT_EQ(table.Text(static_cast<int>(i / kSlots), static_cast<int>(i % kSlots)),
                      Numbered(i));
        }
        EXPECT_EQ(table.Text(kRows - 1, kSlots - 1), "");
    }
    // Rows and cells inserted among wide cells keep every text in its place.
    ASSERT_TRUE(table.InsertRow(0));
    ASSERT_TRUE(table.InsertSlot(1));
    EXPECT_EQ(table.Text(0, 0), "");
    EXPECT_EQ(table.Text(1, 0), Numbered(0));
    EXPECT_EQ(table.Text(1, 1), "");
    EXPECT_EQ(table.Text(1, 2), Numbered(1));
    EXPECT_EQ(table.Text(2, 0), Numbered(kSlots));
}

TEST(CellTable, TextsNoCellUsesAreDroppedAndTheirNumbersGivenAgain) {
    CellTable table = TableOf(4, 4);
    ASSERT_TRUE(table.SetText(0, 0, "kept"));
    for (std::size_t i = 0; i < 200000; ++i) {
        ASSERT_TRUE(table.SetText(static_cast<int>(i % 3) + 1, static_cast<int>(i % 4),
                                  Numbered(i) + std::string(i % 300, '.')));
    }
    // At most one text per cell, and the empty one.
    EXPECT_LE(table.DistinctTexts(), 4u * 4u + 1u);
    EXPECT_EQ(table.CellWidth(), 1);
    EXPECT_LT(table.MemoryBytes(), 1u << 20);
    EXPECT_EQ(table.Text(0, 0), "kept");
    const std::size_t last = 199999;
    EXPECT_EQ(table.Text(static_cast<int>(last % 3) + 1, static_cast<int>(last % 4)),
              Numbered(last) + std::string(last % 300, '.'));
}

// A table filled once counts no uses; the first cell given another text counts them all, and
// from then on a text goes with the last cell that held it, not before.
TEST(CellTable, UsesCountedAtTheFirstChangeDropEachTextWithItsLastCell) {
    CellTable table = TableOf(3, 3);
    // "a" in three cells, in rows appended and in rows inserted; "b" in two, "c" in one.
    const char* const texts[3][3] = {{"a", "b", "c"}, {"b", "a", ""}, {"a", "", ""}};
    for (int r = 0; r < 3; ++r) {
        for (int s = 0; s < 3; ++s) ASSERT_TRUE(table.SetCString(r, s, texts[r][s]));
    }
    ASSERT_TRUE(table.AppendRow("a"));
    ASSERT_TRUE(table.SetCString(3, 1, "c"));
    EXPECT_EQ(table.DistinctTexts(), 4u);

    struct Change {
        int row, slot;
        const char* text;
        std::size_t distinct;  // texts held afterwards, the empty one included
    };
    for (const Change change :
         {Change{0, 2, "", 4},   // "c" still in (3, 1)
          Change{3, 1, "b", 3},  // the last "c" goes
          Change{0, 0, "", 3}, Change{1, 1, "", 3}, Change{2, 0, "", 3},
          Change{3, 0, "", 2},  // the fourth "a" was the last
          Change{0, 1, "d", 3}, Change{1, 0, "d", 3}, Change{3, 1, "", 2}}) {  // the last "b" goes
        ASSERT_TRUE(table.SetCString(change.row, change.slot, change.text));
        EXPECT_EQ(table.DistinctTexts(), change.distinct)
            << change.row << ", " << change.slot << " to \"" << change.text << '"';
        EXPECT_EQ(table.Text(change.row, change.slot), change.text);
    }
    EXPECT_EQ(table.Text(0, 1), "d");
    EXPECT_EQ(table.Text(1, 0), "d");
    EXPECT_EQ(table.CellWidth(), 1);
}

TEST(CellTable, TextTakenFromTheTableItselfSurvivesItsGrowth) {
    CellTable table = TableOf(2, 2);
    ASSERT_TRUE(table.SetText(0, 0, std::string(300, 'q') + "tail"));
    for (int i = 0; i < 2000; ++i) {
        // A part of a stored text is a new text; storing it may move the storage it lies in.
        const std::string_view stored = table.Text(0, 0);
        ASSERT_TRUE(table.SetText(1, i % 2, stored.substr(static_cast<std::size_t>(i % 300))));
        ASSERT_EQ(table.Text(1, i % 2),
                  std::string(300 - static_cast<std::size_t>(i % 300), 'q') + "tail");
        ASSERT_TRUE(table.SetText(0, 1, Numbered(static_cast<std::size_t>(i))));
    }
    // A cell set to the text it already holds, taken from itself.
    ASSERT_TRUE(table.SetText(0, 0, table.Text(0, 0)));
    EXPECT_EQ(table.Text(0, 0), std::string(300, 'q') + "tail");
}

TEST(CellTable, OutOfRangeCellsAreRefused) {
    CellTable table = TableOf(2, 3);
    EXPECT_FALSE(table.SetText(2, 0, "a"));
    EXPECT_FALSE(table.SetText(0, 3, "a"));
    EXPECT_FALSE(table.SetText(-1, 0, "a"));
    EXPECT_EQ(table.Text(5, 5), "");
    EXPECT_FALSE(table.InsertRow(4));
    EXPECT_FALSE(table.InsertSlot(-1));
    EXPECT_EQ(table.DistinctTexts(), 1u);
}

}  // namespace
}  // namespace platform
