// The .ico reader: palette indices, the transparency mask and the rows' order, and the files
// it refuses.
#include "resources/rc_tables/ico_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void Put(std::vector<unsigned char>& b, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A 3 x 2 icon: colour rows and mask rows bottom-up, each padded to four bytes.
std::vector<unsigned char> SmallIcon(int bitCount = 4, int images = 1) {
    std::vector<unsigned char> b;
    Put(b, 0, 2);
    Put(b, 1, 2);
    Put(b, static_cast<std::uint32_t>(images), 2);
    const std::uint32_t imageSize = 40 + 64 + 2 * 4 + 2 * 4;
    b.insert(b.end(), {3, 2, 16, 0});
    Put(b, 1, 2);
    Put(b, static_cast<std::uint32_t>(bitCount), 2);
    Put(b, imageSize, 4);
    Put(b, 22, 4);
    Put(b, 40, 4);
    Put(b, 3, 4);
    Put(b, 4, 4);  // twice the height
    Put(b, 1, 2);
    Put(b, static_cast<std::uint32_t>(bitCount), 2);
    for (int i = 0; i < 6; ++i) Put(b, 0, 4);
    for (std::uint32_t i = 0; i < 16; ++i) Put(b, i * 0x010203u, 4);  // blue, green, red
    b.insert(b.end(), {0x45, 0x60, 0, 0});                            // bottom row: 4 5 6
    b.insert(b.end(), {0x12, 0x30, 0, 0});                            // top row: 1 2 3
    b.insert(b.end(), {0x40, 0, 0, 0});  // bottom row: the middle pixel transparent
    b.insert(b.end(), {0x80, 0, 0, 0});  // top row: the first pixel transparent
    return b;
}

TEST(IconImage, DecodesIndicesTopRowFirstWithTheMaskAsTransparency) {
    rc::IconImage image;
    std::string error;
    ASSERT_TRUE(rc::DecodeIcon(SmallIcon(), image, error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<int>{-1, 2, 3, 4, -1, 6}));
    ASSERT_EQ(image.palette.size(), 16u);
    EXPECT_EQ(image.palette[1], 0x010203u);  // stored as blue 3, green 2, red 1
    EXPECT_EQ(image.palette[15], 0x0F1E2Du);
}

TEST(IconImage, RefusesOtherImagesAndCutFiles) {
    rc::IconImage image;
    std::string error;
    EXPECT_FALSE(rc::DecodeIcon(SmallIcon(8), image, error));
    EXPECT_EQ(error, "the image is not an uncompressed 16-colour bitmap");
    EXPECT_FALSE(rc::DecodeIcon(SmallIcon(4, 2), image, error));
    EXPECT_EQ(error, "not an icon file with one image");
    std::vector<unsigned char> cut = SmallIcon();
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(rc::DecodeIcon(cut, image, error));
    EXPECT_EQ(error, "the image lies outside the file");
    EXPECT_EQ(image.width, 0);  // untouched
}

}  // namespace
