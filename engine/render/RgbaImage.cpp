/*
 * Reads and writes RGBA images through stb, keeping the pixels in one tightly packed buffer of
 * four bytes each. Failures come back as false or an empty image, with the reason in error if the
 * caller passed one.
 */
#include "engine/render/RgbaImage.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

namespace engine {

RgbaImage::Pixel RgbaImage::At(int x, int y) const {
    // For a width of 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error) {
    // The encoder reads height rows of width * 4 bytes, so the buffer must match the stated size
    // exactly.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "the image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

RgbaImage ReadImage(const std::string& path, std::string* error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb expand any file to RGBA; channels receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        if (error)
            *error = "cannot read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
        return {};
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

}  // namespace engine
