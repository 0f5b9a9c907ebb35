#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Eight-bit RGBA pixels, top row first: a screenshot read back from the renderer. Needs no GL.
struct RgbaImage {
    struct Pixel {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
    };

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x from the left, row y from the top; both must be inside the image.
    Pixel At(int x, int y) const;
};

// Writes the image as a PNG file (stb_image_write). Returns false and says why in error when the
// image is empty or the file cannot be written; never throws.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error = nullptr);
// Reads a PNG (or another image stb_image reads) as RGBA. Returns an empty image and says why in
// error when the file cannot be read or decoded; never throws.
RgbaImage ReadImage(const std::string& path, std::string* error = nullptr);

}  // namespace engine
