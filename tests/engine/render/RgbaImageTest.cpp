/*
 * Writes images with WritePng and reads them back with stb_image, a separate decoder, to check
 * size, row order and each byte; then checks that a failed write returns false and says why.
 */
#include "engine/render/RgbaImage.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <filesystem>

#include "engine/platform/TemporaryFolder.h"

namespace {

TEST(RgbaImageTest, PngKeepsEveryPixelTopRowFirst) {
    engine::RgbaImage image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i) {
        // Each pixel differs from the others, so swapped rows, columns or channels would show. Red
        // peaks at 5 * 40 = 200, which still fits a byte.
        image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(i * 40), static_cast<uint8_t>(255 - i),
                                                 static_cast<uint8_t>(i), 255});
    }
    engine::TemporaryFolder folder("zephra-png");
    const std::string path = (folder.path() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(engine::WritePng(path, image, &error)) << error;

    int width = 0, height = 0, channels = 0;
    unsigned char* read = stbi_load(path.c_str(), &width, &height, &channels, 4);
    // Stops here on a failed load, since the comparison below reads through the pointer.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), read));
    stbi_image_free(read);
    // Index 1 * 3 + 2 = 5, hence red 200.
    EXPECT_EQ(image.At(2, 1).r, 200);  // last pixel of the bottom row
}

TEST(RgbaImageTest, EmptyImageOrUnwritablePathFails) {
    std::string error;
    EXPECT_FALSE(engine::WritePng("/tmp/never.png", engine::RgbaImage{}, &error));
    EXPECT_NE(error.find("empty"), std::string::npos);

    engine::RgbaImage image;
    // A complete pixel of four bytes, so only the path can make this write fail.
    image.width = image.height = 1;
    image.pixels = {1, 2, 3, 4};
    EXPECT_FALSE(engine::WritePng("/nonexistent-folder/shot.png", image, &error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos);
}

}  // namespace
